/*
 * Drives the product sheet of a job through its toolbar tool and checks both the sheet's controls
 * and the notes rows left in the database. A modal runner set on frmCommSP plays the user: it gets
 * the open sheet, works on it and returns before the click that opened it does. The card itself is
 * prepared first, held for editing or not, since that state decides what the sheet lets the user
 * change. Results that outlive the sheet are checked after the click.
 */
#include "JobsFixture.h"
#include "core/Messages.h"
#include "jobs/frmCommSP.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

// The product sheet of a job ("Scheda Prodotto" of the card's job tools) on the demo company.
class ProductSheetTest : public JobsTest
{
protected:
    // The runner is shared by all sheets and its lambdas capture locals of the test body by
    // reference, so it has to be dropped before another test could open a sheet and call it.
    void TearDown() override
    {
        frmCommSP::setModalRunner({});
        JobsTest::TearDown();
    }
    // Returns null when the card does not open, so callers assert on the result before using it. A
    // card that opens but is not locked only records a failure and is still returned.
    frmComm *openHeldCard(ui::TestPrompt &prompt)
    {
        frmComm *w = clickJobs();
        if (!w)
            return nullptr;
        moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
        w->SSTab1->setCurrentIndex(1);
        w->AbilitaModifica();
        EXPECT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
        return w;
    }
    // Only the emptiness of the type matters: empty counts rows whose TIPO is null or blank, while
    // every other text counts the 'P' rows, because the value itself never reaches the query.
    int notesRows(int job, const QString &type)
    {
        return scalar(
                   commesse(),
                   QStringLiteral("SELECT COUNT(*) FROM tbListaNote26 WHERE NUMERO_DOC = ? AND ") +
                       (type.isEmpty() ? QStringLiteral("(TIPO IS NULL OR TIPO = '')") : QStringLiteral("TIPO = 'P'")),
                   {job})
            .toInt();
    }
};

TEST_F(ProductSheetTest, TheFirstOpeningAddsTheNotesRowAndThePiecesTimesThePriceShow)
{
    ui::TestPrompt prompt;
    frmComm *w = openHeldCard(prompt);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const int job = w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt();
    // With the job's rows gone, the count of 1 after the sheet closes can only come from a row the
    // sheet added.
    run(commesse(), QStringLiteral("DELETE FROM tbListaNote26 WHERE NUMERO_DOC = ?"), {job});
    // Cleared beforehand so that the checked state found at the end proves that the change made in
    // the sheet came back to the card.
    w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricalcolo Mov.to")).setChecked(false);

    bool ran = false;
    frmCommSP::setModalRunner([&](frmCommSP &sheet) {
        ran = true;
        EXPECT_EQ(sheet.windowTitle(), DizionMsg(1378));
        EXPECT_FALSE(sheet.Command10->isHidden());
        EXPECT_TRUE(sheet.MaskEdBox3->isEnabled());
        const db::RecordsetPtr notes = sheet.DatLista->Recordset();
        // A failed ASSERT leaves just this lambda; the test body carries on after the click.
        ASSERT_TRUE(notes && notes->hasCurrentRecord());
        notes->fields()[QStringLiteral("PEZZI")].setValue(12);
        notes->fields()[QStringLiteral("PREZZ_PROD")].setValue(2.5);
        sheet.ElabVeriff();
        // 12 pieces at 2.5 give 30, shown with two decimals and a decimal comma.
        EXPECT_EQ(sheet.Label5->text(), QStringLiteral("30,00"));
        // no unit price: the pieces alone
        notes->fields()[QStringLiteral("PREZZ_PROD")].setValue(QVariant());
        sheet.ElabVeriff();
        EXPECT_EQ(sheet.Label5->text(), QStringLiteral("12,00"));
        // The price goes back in because the stored product is read after closing: 12 * 2.5 must
        // again be 30.
        notes->fields()[QStringLiteral("PREZZ_PROD")].setValue(2.5);
        // a required quantity of 0 becomes one piece
        sheet.DatMov->Recordset()->fields()[QStringLiteral("QTAPROD")].setValue(0);
        sheet.QtaProdMinima();
        EXPECT_EQ(sheet.DatMov->Recordset()->value(QStringLiteral("QTAPROD")).toDouble(), 1);
        // the CNC file: a cancelled dialog keeps the file, a chosen one is stored
        sheet.DatMov->Recordset()->fields()[QStringLiteral("CNC0")].setValue(QStringLiteral("P1.nc"));
        prompt.answerFile(QString());
        sheet.SelCNC();
        prompt.clear();
        EXPECT_EQ(sheet.DatMov->Recordset()->value(QStringLiteral("CNC0")).toString(), QStringLiteral("P1.nc"));
        // The direct field writes above have not raised the flag, so its later true value is owed
        // to the chosen file.
        EXPECT_FALSE(sheet.changed());
        prompt.answerFile(QStringLiteral("/tmp/cnc/P2.nc"));
        sheet.SelCNC();
        prompt.clear();
        EXPECT_TRUE(
            sheet.DatMov->Recordset()->value(QStringLiteral("CNC0")).toString().endsWith(QStringLiteral("P2.nc")));
        EXPECT_TRUE(sheet.changed());
        // Esc writes the notes row and still reports the change
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&sheet, &esc);
    });
    w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Scheda Prodotto")).Click();
    ASSERT_TRUE(ran);
    EXPECT_EQ(notesRows(job, QString()), 1);
    EXPECT_EQ(
        scalar(commesse(), QStringLiteral("SELECT PEZZI * PREZZ_PROD FROM tbListaNote26 WHERE NUMERO_DOC = ?"), {job})
            .toDouble(),
        30);
    EXPECT_TRUE(
        w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricalcolo Mov.to")).Checked());

    // the quote of the same number keeps its own row, without the technical data and the costs
    frmCommSP quote(w);
    frmCommSP::setModalRunner([](frmCommSP &sheet) {
        EXPECT_TRUE(sheet.Command10->isHidden());
        EXPECT_TRUE(sheet.MaskEdBox3->DataField().isEmpty());
        EXPECT_FALSE(sheet.MaskEdBox3->isEnabled());
    });
    ApriListaNote(quote, *w, QStringLiteral("3001"), QStringLiteral("2026"), true);
    EXPECT_EQ(notesRows(job, QStringLiteral("P")), 1);
    // Both rows carry the same NUMERO_DOC and differ in TIPO alone, so the job's count must still
    // be 1 after the quote's row appears.
    EXPECT_EQ(notesRows(job, QString()), 1);
}

// Selects the same job as openHeldCard but never calls AbilitaModifica, so the card is not held
// when the sheet opens.
TEST_F(ProductSheetTest, AFulfilledOrUnheldJobShowsItsSheetReadOnly)
{
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
    w->SSTab1->setCurrentIndex(1);
    bool ran = false;
    frmCommSP::setModalRunner([&](frmCommSP &sheet) {
        ran = true;
        // The list type is spelled out because widgets of different classes must convert to
        // QWidget pointers; the object name in the message tells which one failed.
        for (QWidget *control : std::initializer_list<QWidget *>{sheet.MaskEdBox24, sheet.MaskEdBox14, sheet.Command1,
                                                                 sheet.Command2, sheet.Command3, sheet.MaskEdBox3})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_TRUE(sheet.Command10->isEnabled());
    });
    w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Scheda Prodotto")).Click();
    EXPECT_TRUE(ran);
}
