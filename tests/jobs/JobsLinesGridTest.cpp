// Typing in the lines grid of a job card, from the "Commesse" command on the demonstration
// company: a free line typed on the empty last row, the price rules written into the line
// when it is left, a fulfilled line that refuses edits, a wrong number, a line held by a
// second workstation and the captions of the pricing modes.

#include "JobsFixture.h"

#include "support/OtherWorkstation.h"

#include "articles/frmSeekA.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "platform/db/Connection.h"
#include "platform/ui/RecordsetModel.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

class JobsLinesGridTest : public JobsTest
{
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        GOptions().NoFatMlt = 0;
        GOptions().GestDC = false;
        GOptions().NumDecPrz = 2;
    }

    int jobNamed(const QString &description)
    {
        return scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = ?"), {description})
            .toInt();
    }
    int lineNamed(int job, const QString &description)
    {
        return scalar(commesse(), QStringLiteral("SELECT SQZ FROM tbComm26 WHERE NUMERO_DOC = ? AND DESCRIZION = ?"),
                      {job, description})
            .toInt();
    }
    QVariant lineField(int sqz, const char *field)
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT ") + QLatin1String(field) + QStringLiteral(" FROM tbComm26 WHERE SQZ = ?"),
                      {sqz});
    }
    int lineCount(int job)
    {
        return scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ?"), {job}).toInt();
    }

    // The card of the job, locked for editing.
    frmComm *openEditable(ui::TestPrompt &prompt, int job)
    {
        frmComm *w = editCard(prompt, job);
        if (!w)
            return nullptr;
        if (!w->GridMovv->AllowUpdate()) {
            ADD_FAILURE() << "the card is not editable: " << prompt.describe().toStdString();
            return nullptr;
        }
        return w;
    }

    // The grid row of a line.
    static int rowOf(frmComm *w, int sqz)
    {
        const db::RecordsetPtr rs = w->DatMovv->Recordset();
        int row = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++row)
            if (rs->value(QStringLiteral("SQZ")).toInt() == sqz)
                return row;
        return -1;
    }

    // Opens the cell's editor as a click does, types the text and presses Enter; false when
    // no editor opened.
    static bool typeAt(frmComm *w, int row, int column, const QString &text)
    {
        ui::DataGrid *grid = w->GridMovv;
        const QModelIndex index = grid->model()->index(row, column);
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        if (!editor)
            return false;
        editor->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &press);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }
    static ui::Tool &recalcTool(frmComm *w)
    {
        return w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricalcolo Mov.to"));
    }
};

TEST_F(JobsLinesGridTest, ATypedMarkUpAndTotalArePricedIntoTheLineWhenItIsLeft)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("CONSEGNA SCADUTA - LINEA VERNICIATURA"));
    const int sqz = lineNamed(job, QStringLiteral("LAMIERA ZINCATA 20/10"));
    ASSERT_GT(sqz, 0);
    frmComm *w = openEditable(prompt, job);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->RicarScon);
    EXPECT_EQ(w->GridMovv->Columns(6).Caption(), DizionMsg(1116));
    EXPECT_EQ(w->GridMovv->Columns(7).Caption(), DizionMsg(1117));

    // 10 pieces at 18.40 with a mark-up of 30 instead of 25
    recalcTool(w).setChecked(false);
    ASSERT_TRUE(typeAt(w, rowOf(w, sqz), 7, QStringLiteral("30")));
    EXPECT_TRUE(recalcTool(w).Checked());
    EXPECT_DOUBLE_EQ(lineField(sqz, "SCON_RICAR").toDouble(), 30);
    EXPECT_DOUBLE_EQ(lineField(sqz, "PREZZ_SCONT").toDouble(), 23.92);
    EXPECT_DOUBLE_EQ(lineField(sqz, "PREZZ_VEND").toDouble(), 239.2);
    EXPECT_DOUBLE_EQ(lineField(sqz, "PREZZ_IVATO").toDouble(), 291.82);
    EXPECT_DOUBLE_EQ(lineField(sqz, "PREZZ_SCRC").toDouble(), 55.2);

    // a typed total of 220 gives back the mark-up
    recalcTool(w).setChecked(false);
    ASSERT_TRUE(typeAt(w, rowOf(w, sqz), 12, QStringLiteral("220")));
    EXPECT_TRUE(recalcTool(w).Checked());
    EXPECT_DOUBLE_EQ(lineField(sqz, "SCON_RICAR").toDouble(), 19.57);
    EXPECT_DOUBLE_EQ(lineField(sqz, "PREZZ_SCONT").toDouble(), 22);
    EXPECT_DOUBLE_EQ(lineField(sqz, "PREZZ_VEND").toDouble(), 220);
    EXPECT_DOUBLE_EQ(lineField(sqz, "PREZZ_IVATO").toDouble(), 268.4);
    EXPECT_DOUBLE_EQ(lineField(sqz, "PREZZ_SCRC").toDouble(), 36);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// A VAT rate typed on an Italian installation ("10,5") is kept as the lines keep it ("10.5"),
// and the job's VAT total, recomputed when the card is left, counts it at 10.5%: the line
// stands alone under a VAT code of its own, whose rate is the line's.
TEST_F(JobsLinesGridTest, ATypedVatRateIsKeptAsTheLinesKeepItAndCountsInTheTotals)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("CONSEGNA SCADUTA - LINEA VERNICIATURA"));
    const int sqz = lineNamed(job, QStringLiteral("LAMIERA ZINCATA 20/10"));
    ASSERT_GT(sqz, 0);
    QStringList used;
    for (const QVariant &code :
         run(commesse(), QStringLiteral("SELECT DISTINCT ALIQCOD FROM tbComm26 WHERE NUMERO_DOC = ?"), {job}).cells)
        used << QString::number(code.toInt());
    const QVariant ownCode = scalar(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")),
                                    QStringLiteral("SELECT MIN(CODICE_IVA) FROM tbAlqIva WHERE CODICE_IVA NOT IN (") +
                                        used.join(u',') + u')');
    ASSERT_FALSE(ownCode.isNull());
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET ALIQCOD = ? WHERE SQZ = ?"), {ownCode, sqz});
    const double amount = lineField(sqz, "PREZZ_VEND").toDouble();
    const double oldRate = lineField(sqz, "CODICE_IVA").toString().toDouble();
    ASSERT_GT(amount, 0);
    const auto vatTotal = [&] {
        return scalar(commesse(), QStringLiteral("SELECT TOTIVA FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toDouble();
    };
    frmComm *w = openEditable(prompt, job);
    ASSERT_NE(w, nullptr);
    // the VAT total as the card computes it before the change
    w->CalcTot();
    const double before = w->DatMov->Recordset()->value(QStringLiteral("TOTIVA")).toDouble();

    ASSERT_TRUE(typeAt(w, rowOf(w, sqz), 13, QStringLiteral("10,5")));
    EXPECT_EQ(lineField(sqz, "CODICE_IVA").toString(), QStringLiteral("10.5"));
    EXPECT_DOUBLE_EQ(lineField(sqz, "PREZZ_VEND").toDouble(), amount);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_NEAR(vatTotal() - before, amount * (10.5 - oldRate) / 100, 0.011);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobsLinesGridTest, TypingOnTheEmptyLastRowCreatesOneFreeLineOfTheJob)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI"));
    const int before = lineCount(job);
    frmComm *w = openEditable(prompt, job);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->GridMovv->model()->rowCount(), before + 1); // the lines and the empty row

    ASSERT_TRUE(typeAt(w, before, 2, QStringLiteral("VERNICIATURA A POLVERE")));
    ASSERT_EQ(lineCount(job), before + 1);
    const int sqz = lineNamed(job, QStringLiteral("VERNICIATURA A POLVERE"));
    ASSERT_GT(sqz, 0);
    EXPECT_EQ(lineField(sqz, "TIPO").toString(), QStringLiteral("V"));
    EXPECT_EQ(lineField(sqz, "NUMERO").toInt(), 0);
    EXPECT_DOUBLE_EQ(lineField(sqz, "CODICE_IVA").toString().toDouble(), 22);
    EXPECT_EQ(
        lineField(sqz, "DATACONS").toString(),
        scalar(commesse(), QStringLiteral("SELECT DATACONS FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toString());
    EXPECT_DOUBLE_EQ(lineField(sqz, "QUANTITA").toDouble(), 0); // nothing else of the entry ran

    // with "Auto Art." a code typed on a free line opens the article picker on the articles
    // whose code begins with it; left without a choice, the line stays free with its code
    w->ActiveBarPP->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Auto Art.")).setChecked(true);
    int pickers = 0;
    frmSeekA::setModalRunner([&](frmSeekA &picker) {
        ++pickers;
        EXPECT_EQ(picker.DatSeekA->Recordset()->RecordCount(), 0); // nothing begins with "VERN%'"
        picker.Unload();
    });
    ASSERT_TRUE(typeAt(w, rowOf(w, sqz), 1, QStringLiteral("VERN%'")));
    frmSeekA::setModalRunner({});
    EXPECT_EQ(pickers, 1);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(lineField(sqz, "CODICE").toString(), QStringLiteral("VERN%'"));
    EXPECT_EQ(lineField(sqz, "NUMERO").toInt(), 0);
    w->ActiveBarPP->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Auto Art.")).setChecked(false);

    // a quantity typed there creates the line and runs the quantity's rules
    ASSERT_TRUE(typeAt(w, before + 1, 3, QStringLiteral("4")));
    ASSERT_EQ(lineCount(job), before + 2);
    const int second =
        scalar(commesse(), QStringLiteral("SELECT MAX(SQZ) FROM tbComm26 WHERE NUMERO_DOC = ?"), {job}).toInt();
    EXPECT_EQ(lineField(second, "TIPO").toString(), QStringLiteral("V"));
    EXPECT_DOUBLE_EQ(lineField(second, "QUANTITA2").toDouble(), 4);
    EXPECT_DOUBLE_EQ(lineField(second, "QUANTITA").toDouble(), 4);
    EXPECT_DOUBLE_EQ(lineField(second, "QUANTITA1").toDouble(), 4);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobsLinesGridTest, AFulfilledLineAWrongNumberAndAHeldLineChangeNothing)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("CONSEGNA SCADUTA - LINEA VERNICIATURA"));
    const int fulfilled = lineNamed(job, QStringLiteral("BULLONERIA INOX M10"));
    const int open = lineNamed(job, QStringLiteral("SALDATURA TELAI"));
    ASSERT_GT(fulfilled, 0);
    ASSERT_GT(open, 0);
    frmComm *w = openEditable(prompt, job);
    ASSERT_NE(w, nullptr);

    // the line tools follow the line; a cell button with no line asks for one
    ui::Band &lineTools = w->ActiveBarPP->Bands(QStringLiteral("Principale"));
    w->GridMovv->setCurrentIndex(w->GridMovv->model()->index(rowOf(w, open), 2));
    EXPECT_FALSE(lineTools.Tools(QStringLiteral("Evasa")).Checked());
    const int row = rowOf(w, fulfilled);
    w->GridMovv->setCurrentIndex(w->GridMovv->model()->index(row, 2));
    EXPECT_TRUE(lineTools.Tools(QStringLiteral("Evasa")).Checked());
    EXPECT_TRUE(lineTools.Tools(QStringLiteral("Evasa")).Enabled());
    EXPECT_FALSE(lineTools.Tools(QStringLiteral("Esclusa")).Checked());
    w->GridMovv->setCurrentIndex(w->GridMovv->model()->index(w->GridMovv->model()->rowCount() - 1, 13));
    ASSERT_TRUE(w->GridMovv->onAddRow());
    prompt.answer(ui::vbOK);
    w->GridMovv->buttonClicked(13);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
    prompt.clear();

    // the fulfilled line opens no editor in any column
    for (int column : {2, 3, 7, 12, 14}) {
        EXPECT_FALSE(typeAt(w, row, column, QStringLiteral("1"))) << column;
        EXPECT_EQ(w->GridMovv->Columns(column).Value(),
                  w->DatMovv->Recordset()->fields()[w->GridMovv->Columns(column).DataField()].Value());
    }
    EXPECT_DOUBLE_EQ(lineField(fulfilled, "QUANTITA2").toDouble(), 200);

    // a wrong number is told and writes nothing
    prompt.answer(ui::vbOK);
    ASSERT_TRUE(typeAt(w, rowOf(w, open), 6, QStringLiteral("trenta")));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(223)});
    prompt.clear();
    EXPECT_DOUBLE_EQ(lineField(open, "PREZZ_ACQU").toDouble(), 38);

    // a line held by a second workstation is refused at once, its holder named
    OtherWorkstation other(commesse());
    ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbComm26 WHERE SQZ = ?"), open), 0);
    prompt.answer(ui::vbOK);
    typeAt(w, rowOf(w, open), 7, QStringLiteral("50"));
    ASSERT_FALSE(prompt.texts().isEmpty());
    for (const char *named : {"LoginName: ", "HostName: "})
        EXPECT_TRUE(prompt.texts().first().contains(QLatin1String(named))) << named;
    prompt.clear();
    EXPECT_DOUBLE_EQ(lineField(open, "SCON_RICAR").toDouble(), 20);
    EXPECT_DOUBLE_EQ(lineField(open, "PREZZ_VEND").toDouble(), 273.6);
}

TEST_F(JobsLinesGridTest, TheDiscountModeJobShowsItsDiscountCaptions)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("FORNITURA A LISTINO - SCONTI CLIENTE"));
    frmComm *w = openEditable(prompt, job);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->RicarScon);
    EXPECT_EQ(w->GridMovv->Columns(6).Caption(), DizionMsg(1114));
    EXPECT_EQ(w->GridMovv->Columns(7).Caption(), DizionMsg(1115));
    EXPECT_EQ(w->GridMovv->Columns(8).Caption(), DizionMsg(1210));
    EXPECT_TRUE(w->GridMovv->Columns(8).Visible());
    EXPECT_TRUE(w->GridMovv->Columns(9).Visible());
}

TEST_F(JobsLinesGridTest, AnArticleLinesQuantityIsChangedOnlyWhenConfirmed)
{
    ui::TestPrompt prompt;
    const int job = jobNamed(QStringLiteral("CONSEGNE A FINE APRILE - PORTONI"));
    const int sqz = lineNamed(job, QStringLiteral("PROFILATO 80X40"));
    ASSERT_GT(sqz, 0);
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET NUMERO = 7 WHERE SQZ = ?"), {sqz});
    frmComm *w = openEditable(prompt, job);
    ASSERT_NE(w, nullptr);

    prompt.answer(ui::vbNo);
    ASSERT_TRUE(typeAt(w, rowOf(w, sqz), 3, QStringLiteral("15")));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(76)});
    prompt.clear();
    EXPECT_DOUBLE_EQ(lineField(sqz, "QUANTITA2").toDouble(), 12);
    EXPECT_DOUBLE_EQ(lineField(sqz, "QUANTITA").toDouble(), 12);

    prompt.answer(ui::vbYes);
    ASSERT_TRUE(typeAt(w, rowOf(w, sqz), 3, QStringLiteral("15")));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(76)});
    prompt.clear();
    EXPECT_DOUBLE_EQ(lineField(sqz, "QUANTITA2").toDouble(), 15);
    EXPECT_DOUBLE_EQ(lineField(sqz, "QUANTITA").toDouble(), 15);
    EXPECT_DOUBLE_EQ(lineField(sqz, "QUANTITA1").toDouble(), 15);
    // 22.75 with a mark-up of 30: 29.58 a piece
    EXPECT_DOUBLE_EQ(lineField(sqz, "PREZZ_VEND").toDouble(), 443.7);
    EXPECT_DOUBLE_EQ(lineField(sqz, "PREZZ_SCRC").toDouble(), 102.45);
}
