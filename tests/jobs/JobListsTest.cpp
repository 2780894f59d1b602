/*
 * Checks a picker window that filters the rows of tbVarie or tbMatricole and hands the current one
 * to its opener. Three tests open it modally from another window: their steps go into a static
 * modal runner before the button is clicked, and the receiving header or search box is read after
 * the click returns. The other two build the window directly, give it its columns and call
 * VerSql() to load rows before they delete, edit or print. Answers to message boxes have to be
 * queued in the TestPrompt before the step that asks.
 */
#include "JobsFixture.h"

#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/windows/VisNote.h"
#include "core/windows/WindowImagePrint.h"
#include "core/windows/frmVAgend.h"
#include "jobs/frmCommVR.h"
#include "jobs/frmSqlComm.h"
#include "jobs/frmVarie.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ReportViewers.h"
#include "printing/frmSttpV.h"
#include "support/UserTyping.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

// The list codes and serial numbers picker, from the job window's lists button and from the
// serial-number button of the job's miscellaneous data.
class JobListsTest : public JobsTest
{
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        // When the base fixture has skipped or failed, the codes below must not be inserted, as
        // its preparation may be incomplete.
        if (IsSkipped() || HasFatalFailure())
            return;
        // BETA and BETONE share their first letters, so the filter "BET" finds two rows and "BETO"
        // one, while ALFA stays out of both.
        for (const char *code : {"ALFA", "BETA", "BETONE"})
            run(commesse(), QStringLiteral("INSERT INTO tbVarie (CODDES, DESCRIZIONE) VALUES (?, ?)"),
                {QString::fromLatin1(code), QStringLiteral("Elenco ") + QString::fromLatin1(code)});
    }
    void TearDown() override
    {
        // The runners are static and outlive the test. They are removed because a callback may
        // refer to locals of a test that has ended.
        frmVarie::setModalRunner({});
        frmCommVR::setModalRunner({});
        JobsTest::TearDown();
    }
    // Returns null if the jobs window does not open. The lock is checked with EXPECT because
    // ASSERT can only be used in a function returning void, so a refused lock is reported but the
    // window is still returned.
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
    // Reads the row on which the picker stands, so the result depends on the last VerSql() or
    // move.
    static QString current(frmVarie &v, const char *field)
    {
        return v.DatMov->Recordset()->value(QString::fromLatin1(field)).toString();
    }
};

TEST_F(JobListsTest, TheListsButtonGivesTheJobTheChosenCodeAndLeavingGivesNothing)
{
    ui::TestPrompt prompt;
    frmComm *w = openHeldCard(prompt);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    // Kept across both rounds: the picker's choice lands in this recordset and can be read there
    // without saving the job.
    const db::RecordsetPtr header = w->DatMov->Recordset();
    const QVariant description = header->value(QStringLiteral("DESCRIZIONE"));

    // "Uscita": nothing reaches the job
    const int lists = scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbVarie")).toInt();
    // the demo company's own list codes are listed beside the test's
    EXPECT_EQ(lists, 5);
    frmVarie::setModalRunner([lists](frmVarie &v) {
        EXPECT_EQ(v.DatMov->Recordset()->RecordCount(), lists);
        v.tool(QStringLiteral("Uscita")).Click();
    });
    w->Command8->click();
    EXPECT_EQ(header->value(QStringLiteral("DESCRIZIONE")), description);

    frmVarie::setModalRunner([&](frmVarie &v) {
        EXPECT_EQ(v.windowTitle(), w->Command8->toolTip() + QStringLiteral("+"));
        EXPECT_FALSE(v.tool(QStringLiteral("Nuovo")).Enabled());
        // a code typed with an apostrophe is a value, not a part of the statement
        v.MaskEdBox20->setText(QStringLiteral("X' OR '1'='1"));
        // VerSql() loads the list again from the filter box. Were the apostrophe to end the text
        // in the statement, the OR would hold for every row and all 5 would come back instead of
        // none.
        v.VerSql(1);
        EXPECT_EQ(v.DatMov->Recordset()->RecordCount(), 0);
        prompt.answer(ui::vbOK);
        // With no row to hand over, confirming shows message 5 and leaves the picker unconfirmed,
        // so the test can go on in the same window.
        v.Conferma();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
        prompt.clear();
        EXPECT_FALSE(v.confirmed());
        v.MaskEdBox20->setText(QStringLiteral("BET"));
        v.VerSql(1);
        ASSERT_EQ(v.DatMov->Recordset()->RecordCount(), 2);
        // Moves away from the first row, so that the result shows that the current row is
        // confirmed and not simply the first one found.
        v.DatMov->Recordset()->MoveLast();
        EXPECT_EQ(current(v, "CODDES"), QStringLiteral("BETONE"));
        // F2 confirms the current row
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        // sendEvent() delivers the key at once, so confirmed() can be checked on the next line.
        QCoreApplication::sendEvent(&v, &f2);
        EXPECT_TRUE(v.confirmed());
    });
    w->Command8->click();
    EXPECT_EQ(header->value(QStringLiteral("CODDES")).toString(), QStringLiteral("BETONE"));
    // The header takes the row's description along with its code, replacing the one that was used
    // to find the job.
    EXPECT_EQ(header->value(QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("Elenco BETONE"));
}

TEST_F(JobListsTest, AListCodeUsedByAJobOfTheYearIsNotDeleted)
{
    ui::TestPrompt prompt;
    // The name of the jobs table ends in the session's year, and a table name cannot be a bound
    // parameter, so it is joined into the text. One job using ALFA is enough to block the
    // deletion.
    run(commesse(), QStringLiteral("UPDATE tbCom") + GSession().AnnoTab +
                        QStringLiteral(" SET CODDES = 'ALFA' WHERE NUMERO_DOC = (SELECT MIN(NUMERO_DOC) FROM tbCom") +
                        GSession().AnnoTab + QStringLiteral(")"));
    frmVarie v;
    // No opener prepares this window, so its columns are given here, before the first VerSql().
    v.StrAdo0 = QStringLiteral("CODDES, DESCRIZIONE, SQZ");
    v.MaskEdBox20->setText(QStringLiteral("ALFA"));
    v.VerSql(1);
    ASSERT_EQ(current(v, "CODDES"), QStringLiteral("ALFA"));
    prompt.answer(ui::vbOK);
    v.VerifCancVarie();
    // A code in use brings message 47 alone: the question about deleting is not asked at all.
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(47)});
    prompt.clear();
    v.MaskEdBox20->setText(QStringLiteral("BETA"));
    v.VerSql(1);
    ASSERT_EQ(current(v, "CODDES"), QStringLiteral("BETA"));
    // Refused first and accepted afterwards on the same row: the second call can only ask again if
    // the No left BETA in place.
    prompt.answer(ui::vbNo);
    v.VerifCancVarie();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(3)});
    prompt.clear();
    prompt.answer(ui::vbYes);
    v.VerifCancVarie();
    prompt.clear();
    // ALFA is kept because a job uses it and BETONE because it was never selected, which makes 2;
    // BETA alone is gone.
    EXPECT_EQ(
        scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbVarie WHERE CODDES IN ('ALFA', 'BETONE')")).toInt(),
        2);
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbVarie WHERE CODDES = 'BETA'")).toInt(), 0);
}

TEST_F(JobListsTest, TheSerialNumberButtonFillsTheJobsSerialManualAndSchemes)
{
    ui::TestPrompt prompt;
    // The two rows differ in every column checked below, so each header field shows from which row
    // it was filled.
    run(commesse(), QStringLiteral("INSERT INTO tbMatricole (MATRICOLA, MANUALE, SCHEMA1, SCHEMA2, XXX) VALUES "
                                   "('SN-1', 'M-1', 'SC-A', 'SC-B', 'PRIMA'), ('SN-2', 'M-2', 'SC-C', 'SC-D', '')"));
    frmComm *w = openHeldCard(prompt);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    // Set before the miscellaneous data open, because the picker is started from inside that
    // window's callback.
    frmVarie::setModalRunner([](frmVarie &v) {
        EXPECT_TRUE(v.serials());
        EXPECT_FALSE(v.tool(QStringLiteral("Elimina")).Visible());
        EXPECT_TRUE(v.windowTitle().endsWith(QStringLiteral(" (") + DizionMsg(1380) + u')'));
        v.MaskEdBox1->setText(QStringLiteral("M-2"));
        // The argument 2 filters the serial numbers, as 1 does the list codes. The manual "M-2"
        // belongs to the second row only, so one row remains.
        v.VerSql(2);
        ASSERT_EQ(v.DatMov->Recordset()->RecordCount(), 1);
        v.Conferma();
    });
    frmCommVR::setModalRunner([](frmCommVR &vr) {
        // The click returns after the picker has closed, so the serial number can be read from the
        // box straight away.
        vr.Command8->click();
        EXPECT_EQ(vr.MaskEdBox27->Text().trimmed(), QStringLiteral("SN-2"));
    });
    w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Varie")).Click();
    const db::RecordsetPtr header = w->DatMov->Recordset();
    EXPECT_EQ(header->value(QStringLiteral("MATRICOLA")).toString(), QStringLiteral("SN-2"));
    EXPECT_EQ(header->value(QStringLiteral("MANUALE")).toString(), QStringLiteral("M-2"));
    EXPECT_EQ(header->value(QStringLiteral("SCHEMA1")).toString(), QStringLiteral("SC-C"));
    EXPECT_EQ(header->value(QStringLiteral("SCHEMA2")).toString(), QStringLiteral("SC-D"));
}

TEST_F(JobListsTest, TheJobSearchListsButtonGivesTheChosenCodeToTheCondition)
{
    ui::TestPrompt prompt;
    frmSqlComm search;
    frmVarie::setModalRunner([](frmVarie &v) {
        EXPECT_EQ(v.windowTitle(), DizionMsg(1376) + QStringLiteral(" ..."));
        EXPECT_FALSE(v.SSTab1->isTabVisible(1));
        EXPECT_FALSE(v.tool(QStringLiteral("Stampa")).Enabled());
        v.tool(QStringLiteral("Uscita")).Click();
    });
    // Leaving comes first and must keep the box empty; what it holds after the second click is
    // then due to the confirmation.
    search.Command5->click();
    EXPECT_TRUE(search.MaskEdBox11->Text().trimmed().isEmpty());
    frmVarie::setModalRunner([](frmVarie &v) {
        v.MaskEdBox20->setText(QStringLiteral("BETO"));
        // Only BETONE starts with "BETO", so it is already the current row and can be confirmed
        // without moving.
        v.VerSql(1);
        v.tool(QStringLiteral("Conferma")).Click();
    });
    search.Command5->click();
    EXPECT_EQ(search.MaskEdBox11->Text().trimmed(), QStringLiteral("BETONE"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// The window's own edit tools, as an opener that leaves them enabled finds them: a new code on
// the detail under its lock, its notes, the printed list and the printed window.
TEST_F(JobListsTest, ANewCodeIsEditedUnderItsLockWithItsNotesAndTheListPrints)
{
    ui::TestPrompt prompt;
    frmVarie v;
    v.setWindowTitle(QStringLiteral("Elenco dell'officina"));
    // CAMPO1 is among the columns because the text typed into technical[0] is read back from it at
    // the end.
    v.StrAdo0 = QStringLiteral("CODDES, DESCRIZIONE, CAMPO1, SQZ");
    v.SqlFAD0 = QStringLiteral("SELECT CODDES, DESCRIZIONE, CAMPO1, SQZ FROM tbVarie ORDER BY CODDES, SQZ");
    v.VerSql(1);
    const int before = scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbVarie")).toInt();

    // "Nuovo": the row is written at once with the new-record code and held on the detail
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QCoreApplication::sendEvent(&v, &f4);
    ASSERT_EQ(v.SSTab1->currentIndex(), 1) << prompt.describe().toStdString();
    EXPECT_TRUE(v.rowLocked());
    EXPECT_FALSE(v.tool(QStringLiteral("Nuovo")).Enabled());
    // The code for new records comes from the options; NUOVO is expected when none is set there.
    const QString code = GOptions().AutoCda.isEmpty() ? QStringLiteral("NUOVO") : GOptions().AutoCda;
    // Asked of the table while the detail is still open, which shows that the row exists before
    // anything has been typed or saved.
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbVarie WHERE CODDES = ?"), {code}).toInt(), 1);
    EXPECT_EQ(v.MaskEdBox2->ClipText().trimmed(), code);
    // typed and left, as the user does
    for (auto [box, text] : {std::pair{v.MaskEdBox3, QStringLiteral("Linea di montaggio")},
                             std::pair{v.technical[0], QStringLiteral("400 V")}}) {
        typeAndLeave(box, text);
    }

    // "Note" on the detail edits the held row's notes
    const NotesWindowHook previous = setNotesWindowHook([](frmVAgend &notes) {
        notes.RichTextBox1->setPlainText(QStringLiteral("Verificare l'impianto"));
        // Closing is enough to keep the text, without a separate confirmation, as the query on
        // NOTE further down shows.
        notes.close();
    });
    v.tool(QStringLiteral("Note")).Click();
    setNotesWindowHook(previous);

    // "Stampa" on the detail prints the window after the question
    int printed = 0;
    // A counter takes the place of the printer, so nothing is printed. It refers to a local
    // variable and is therefore replaced again right after the key.
    const WindowImagePrinter printer = setWindowImagePrinter([&printed](const QImage &) { ++printed; });
    prompt.answer(ui::vbYes);
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QCoreApplication::sendEvent(&v, &f8);
    setWindowImagePrinter(printer);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(118)});
    EXPECT_EQ(printed, 1);
    prompt.clear();

    // Esc goes back to the list, which writes and releases the row
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&v, &esc);
    EXPECT_EQ(v.SSTab1->currentIndex(), 0);
    EXPECT_FALSE(v.rowLocked());
    EXPECT_TRUE(v.tool(QStringLiteral("Nuovo")).Enabled());
    // One more row than before: the row inserted by F4 is the one saved, and Esc does not add
    // another.
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbVarie")).toInt(), before + 1);
    // All four values must be in the same row. The trailing % allows for text after the notes
    // typed.
    EXPECT_EQ(scalar(commesse(),
                     QStringLiteral("SELECT COUNT(*) FROM tbVarie WHERE CODDES = ? AND DESCRIZIONE = ? AND CAMPO1 = ? "
                                    "AND NOTE LIKE ?"),
                     {code, QStringLiteral("Linea di montaggio"), QStringLiteral("400 V"),
                      QStringLiteral("Verificare l'impianto%")})
                  .toInt(),
              1);

    // "Note" on the list shows the notes and writes nothing
    QString shown;
    const NotesWindowHook reader = setNotesWindowHook([&shown](frmVAgend &notes) {
        shown = notes.RichTextBox1->toPlainText();
        // The text is changed on purpose: with the list in front no row is held, and the count
        // below has to stay 0.
        notes.RichTextBox1->setPlainText(QStringLiteral("cambiato"));
        notes.close();
    });
    v.tool(QStringLiteral("Note")).Click();
    setNotesWindowHook(reader);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Verificare l'impianto"))) << shown.toStdString();
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbVarie WHERE NOTE LIKE 'cambiato%'")).toInt(),
              0);

    // "Stampa" on the list: the codes under the window's caption, apostrophe and all
    v.tool(QStringLiteral("Stampa")).Click();
    const QList<frmSttpV *> viewers = openViewers();
    ASSERT_EQ(viewers.size(), 1) << prompt.describe().toStdString();
    const QString pages = viewers[0]->pages().toText();
    // The quotation marks belong to the text searched for, so a whole printed item has to match:
    // "BETONE" is not satisfied by "Elenco BETONE".
    EXPECT_TRUE(pages.contains(QStringLiteral("\"Elenco dell'officina\""))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("\"Linea di montaggio\"")));
    EXPECT_TRUE(pages.contains(QStringLiteral("\"BETONE\"")));
    closeViewers();
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}
