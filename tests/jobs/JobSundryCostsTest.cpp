/*
 * Opens the costs window of a job the way a user does and checks what it leaves behind: the rows
 * in tbCostiVari26, the sum in the job header and the messages shown on the way. A test opens the
 * card with openCard, then hands runCosts a lambda that works on the live costs window and closes
 * it before returning. Rows are typed through addRow, which gives back the total the window
 * computed. Answers to messages are queued on TestPrompt ahead of the step that raises them, and
 * the header is read afterwards through the card's own recordset.
 */
#include "JobsFixture.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "jobs/frmCommSP.h"
#include "jobs/frmVarieCosti.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

// The miscellaneous costs of a job ("Costi Vari", from the product sheet's costs button) on the
// demo company: the rows, their totals and the sum written into the job header's COSTIVARI.
class JobSundryCostsTest : public JobsTest
{
protected:
    void TearDown() override
    {
        // The runners are static, and the one on ListDetailDialog holds references to locals of
        // runCosts, so neither may stay installed for the next test.
        frmCommSP::setModalRunner({});
        ListDetailDialog::setModalRunner({});
        JobsTest::TearDown();
    }
    // Gives null when the jobs window does not open, so callers assert on it first. With `held`
    // the header is locked for editing; without it the card stays read-only.
    frmComm *openCard(ui::TestPrompt &prompt, bool held)
    {
        frmComm *w = clickJobs();
        if (!w)
            return nullptr;
        moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
        w->SSTab1->setCurrentIndex(1);
        if (held) {
            w->AbilitaModifica();
            EXPECT_TRUE(w->headerLocked()) << prompt.describe().toStdString();
        }
        return w;
    }
    // The product sheet of the card, its costs button clicked, `costs` run on the costs window.
    bool runCosts(frmComm &w, const std::function<void(frmVarieCosti &)> &costs)
    {
        // Stays false when the costs window never appears, so a test cannot pass just because its
        // lambda was not run.
        bool ran = false;
        // Both runners must be in place before the click below, which opens the sheet, whose
        // button in turn opens the costs window. The cast is unchecked: this path must lead to
        // frmVarieCosti and no other ListDetailDialog.
        ListDetailDialog::setModalRunner([&](ListDetailDialog &d) {
            ran = true;
            costs(static_cast<frmVarieCosti &>(d));
        });
        frmCommSP::setModalRunner([](frmCommSP &sheet) { sheet.Command10->click(); });
        w.ActiveBar23->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Scheda Prodotto")).Click();
        return ran;
    }
    // A new row with the typed quantity and unit amount, back on the list; its total.
    static QString addRow(frmVarieCosti &c, const QString &quantity, const QString &unit)
    {
        c.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Crea"));
        EXPECT_TRUE(c.rowLocked());
        EXPECT_EQ(c.MaskEdBox3->Text(), GOptions().AutoCda);
        // The preset text is wholly selected, so typing would replace it rather than add to it.
        EXPECT_EQ(c.MaskEdBox3->selectedText(), GOptions().AutoCda);
        // Setting the text alone does not stand for typing: the changed mark and amountLeft play
        // the part of the user editing the box and leaving it. Quantity goes first, so the total
        // is read once both amounts are in.
        for (auto [box, text] : {std::pair{c.MaskEdBox1, quantity}, std::pair{c.MaskEdBox2, unit}}) {
            box->setText(text);
            box->setDataChanged(true);
            c.amountLeft(box);
        }
        const QString total = c.Text1->Text();
        // Going back to the list tab ends the edit and releases the row's lock, which the next
        // "Crea" takes again.
        c.SSTab1->setCurrentIndex(0);
        EXPECT_FALSE(c.rowLocked());
        return total;
    }
    double headerCosts(int job)
    {
        return scalar(commesse(), QStringLiteral("SELECT COSTIVARI FROM tbCom26 WHERE NUMERO_DOC = ?"), {job})
            .toDouble();
    }
    int costRows(int job)
    {
        // Counts in the database, not in the window's recordset, so only rows really stored are
        // seen.
        return scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbCostiVari26 WHERE NUMERO_DOC = ?"), {job})
            .toInt();
    }
};

TEST_F(JobSundryCostsTest, ThreeRowsAreSummedIntoTheHeaderAfterTheQuestionWhenItHeldCosts)
{
    ui::TestPrompt prompt;
    frmComm *w = openCard(prompt, true);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const db::RecordsetPtr header = w->DatMov->Recordset();
    const int job = header->value(QStringLiteral("NUMERO_DOC")).toInt();
    // A header amount other than zero is what makes the window ask message 684 before replacing it
    // on closing.
    header->fields()[QStringLiteral("COSTIVARI")].setValue(7);
    const bool shown = runCosts(*w, [&](frmVarieCosti &c) {
        EXPECT_EQ(c.windowTitle(), DizionMsg(1384));
        EXPECT_TRUE(c.SSTab1->isTabVisible(1));
        // quantity 4 at 2,25 makes 9; a typed text that is no number becomes 0
        EXPECT_EQ(addRow(c, QStringLiteral("4"), QStringLiteral("2,25")), QStringLiteral("9"));
        EXPECT_EQ(addRow(c, QStringLiteral("1"), QStringLiteral("21,5")), QStringLiteral("21,5"));
        // Leaving the quantity box with "abc" raises message 223, so its answer is queued first.
        // The total is then 0 x 3 = 0, and the row still counts among the three stored.
        prompt.answer(ui::vbOK);
        EXPECT_EQ(addRow(c, QStringLiteral("abc"), QStringLiteral("3")), QStringLiteral("0"));
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(223)});
        prompt.clear();
        // without a current row "Cancella" says so
        c.DatCV->Recordset()->MoveLast();
        // One step past the last row leaves the recordset without a current record.
        c.DatCV->Recordset()->MoveNext();
        prompt.answer(ui::vbOK);
        c.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
        prompt.clear();
        // Answers the question that "Uscita" raises about the costs already in the header.
        prompt.answer(ui::vbYes);
        c.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Uscita"));
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(684)}) << prompt.describe().toStdString();
    EXPECT_EQ(costRows(job), 3);
    EXPECT_DOUBLE_EQ(
        scalar(commesse(), QStringLiteral("SELECT SUM(PREZZ_VEND) FROM tbCostiVari26 WHERE NUMERO_DOC = ?"), {job})
            .toDouble(),
        30.5);
    // The sum 9 + 21,5 + 0 = 30,5 takes the place of the 7 set above; it is not added to it.
    EXPECT_DOUBLE_EQ(header->value(QStringLiteral("COSTIVARI")).toDouble(), 30.5);
    EXPECT_TRUE(
        w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricalcolo Mov.to")).Checked());

    // "No" at the question keeps the header's costs; a deleted row leaves the list
    header->fields()[QStringLiteral("COSTIVARI")].setValue(12);
    prompt.clear();
    runCosts(*w, [&](frmVarieCosti &c) {
        c.DatCV->Recordset()->MoveFirst();
        // Yes confirms the deletion (message 3); the No queued after it is for message 684 on
        // closing.
        prompt.answer(ui::vbYes);
        c.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
        prompt.answer(ui::vbNo);
        c.Unload();
    });
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(3), DizionMsg(684)}));
    // Refusing the sum does not bring the deleted row back: 3 - 1 = 2 rows remain while the header
    // keeps its 12.
    EXPECT_EQ(costRows(job), 2);
    EXPECT_DOUBLE_EQ(header->value(QStringLiteral("COSTIVARI")).toDouble(), 12);
}

TEST_F(JobSundryCostsTest, AnEmptyListWritesZeroWithoutAsking)
{
    ui::TestPrompt prompt;
    frmComm *w = openCard(prompt, true);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const db::RecordsetPtr header = w->DatMov->Recordset();
    const int job = header->value(QStringLiteral("NUMERO_DOC")).toInt();
    // With no rows and a header of 0 there is nothing to replace. No answer is queued, and the
    // prompt log must stay empty.
    run(commesse(), QStringLiteral("DELETE FROM tbCostiVari26 WHERE NUMERO_DOC = ?"), {job});
    header->fields()[QStringLiteral("COSTIVARI")].setValue(0);
    ASSERT_TRUE(runCosts(*w, [](frmVarieCosti &c) {
        // Escape is sent straight to the window and must unload it just as "Uscita" does.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&c, &esc);
        EXPECT_FALSE(c.loaded());
    }));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_DOUBLE_EQ(header->value(QStringLiteral("COSTIVARI")).toDouble(), 0);
}

TEST_F(JobSundryCostsTest, AJobNotHeldForEditingShowsItsCostsOnly)
{
    ui::TestPrompt prompt;
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = ?"),
                           {QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI")})
                        .toInt();
    // Stored before the card opens, since a read-only job offers no way to add a row in the
    // window.
    run(commesse(),
        QStringLiteral("INSERT INTO tbCostiVari26 (NUMERO_DOC, DESCRIZION, QUANTITA, PREZZ_ACQU, PREZZ_VEND) VALUES "
                       "(?, 'Trasferta', 2, 50, 100)"),
        {job});
    frmComm *r = openCard(prompt, false);
    ASSERT_NE(r, nullptr);
    // The stored row is worth 100; comparing with this earlier value shows that closing a
    // read-only window does not write the sum into the header.
    const double before = r->DatMov->Recordset()->value(QStringLiteral("COSTIVARI")).toDouble();
    ASSERT_TRUE(runCosts(*r, [](frmVarieCosti &c) {
        EXPECT_FALSE(c.SSTab1->isTabVisible(1));
        EXPECT_FALSE(c.tool(QStringLiteral("Crea")).Enabled());
        EXPECT_FALSE(c.tool(QStringLiteral("Cancella")).Enabled());
        EXPECT_EQ(c.DatCV->Recordset()->RecordCount(), 1);
        c.Unload();
    }));
    EXPECT_DOUBLE_EQ(r->DatMov->Recordset()->value(QStringLiteral("COSTIVARI")).toDouble(), before);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}
