// The line tools of the job card (fulfilled and excluded flags, deleting a line with its
// production commitment) and a header tool used from the list on a job held elsewhere.

#include "JobsFixture.h"

#include "support/OtherWorkstation.h"

#include "core/RecordLocks.h"
#include "core/windows/VisNote.h"
#include "core/windows/frmVAgend.h"
#include "jobs/engine/JobLineDeletion.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"

#include <QTabWidget>

// Clicks the tools of the jobs window and checks three things after each click: the messages
// shown, the state of the tool and the row stored in the database. Answers are queued on the
// TestPrompt before the click that needs them, and its texts are cleared between steps so that
// each check sees only its own messages. A second workstation holding the same row provides the
// refused cases. The tests write to the demonstration data, and two of them install a global hook
// that they put back at the end.
class JobsLineCommandsTest : public JobsTest
{
protected:
    // An open demo job of the working year with an article, a processing and a free line.
    qlonglong openJob()
    {
        // MIN makes the choice repeatable whatever order the rows come in.
        return scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE NUMERO = 5")).toLongLong();
    }
    // The job's card, editable, on the line `sqz`.
    frmComm *editLine(ui::TestPrompt &prompt, qlonglong job, const QVariant &sqz)
    {
        frmComm *w = editCard(prompt, job);
        // With an invalid `sqz` the card stays on the line it opened with. The result can be null,
        // so callers check it first.
        if (w && sqz.isValid())
            moveTo(w->DatMovv, QStringLiteral("SQZ"), sqz);
        return w;
    }
    QVariantList line(const QVariant &sqz)
    {
        // The order of these columns is relied on by position: the expected lists below follow it,
        // and index 1 is read as ESCL.
        const db::QueryResult r =
            run(commesse(),
                QStringLiteral("SELECT RUN, ESCL, QUANTITA, QUANTITA1, QUANTITA2 FROM tbComm26 WHERE SQZ = ?"), {sqz});
        // An empty list means that the line no longer exists, which is how the deletion test
        // recognises it.
        return r.rowCount == 1 ? r.cells : QVariantList();
    }
    QVariant lineOfKind(qlonglong job, const char *kind)
    {
        return scalar(commesse(), QStringLiteral("SELECT MIN(SQZ) FROM tbComm26 WHERE NUMERO_DOC = ? AND TIPO = ?"),
                      {job, QString::fromLatin1(kind)});
    }
};

TEST_F(JobsLineCommandsTest, TheFlagsOfALineFollowTheirToolsAndAClearedFulfilmentGivesTheResidualBack)
{
    const qlonglong job = openJob();
    const QVariant sqz = lineOfKind(job, "A");
    ASSERT_TRUE(sqz.isValid());
    // Three different quantities tell the columns apart: 10 ordered, 6 delivered, 4 residual. A
    // residual that goes from 4 to 10 can then only have come from the ordered quantity.
    run(commesse(),
        QStringLiteral("UPDATE tbComm26 SET QUANTITA2 = 10, QUANTITA = 4, QUANTITA1 = 6, RUN = 0, ESCL = 0 "
                       "WHERE SQZ = ?"),
        {sqz});
    ui::TestPrompt prompt;
    frmComm *w = editLine(prompt, job, sqz);
    ASSERT_NE(w, nullptr);
    ui::Band &tools = w->ActiveBarPP->Bands(QStringLiteral("Principale"));
    struct Case {
        const char *tool;
        int answer;
        QVariantList after; // RUN, ESCL, QUANTITA, QUANTITA1, QUANTITA2
        bool checked;
        int message;
    };
    // The rows run in sequence on one line, each starting from what the previous one stored: the
    // 10 in the Esclusa rows is the residual given back by the third row. Reordering them changes
    // the expected values.
    const Case cases[] = {
        {"Evasa", ui::vbNo, {0, 0, 4.0, 6.0, 10.0}, false, 74},
        {"Evasa", ui::vbYes, {1, 0, 4.0, 6.0, 10.0}, true, 74},    // set: the quantities stay
        {"Evasa", ui::vbYes, {0, 0, 10.0, 6.0, 10.0}, false, 74},  // cleared: the residual is the ordered
        {"Esclusa", ui::vbYes, {0, 1, 10.0, 6.0, 10.0}, true, 75}, // the quantities stay
        {"Esclusa", ui::vbYes, {0, 0, 10.0, 6.0, 10.0}, false, 75},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.tool) + " " + std::to_string(k.answer));
        prompt.answer(k.answer);
        tools.Tools(QString::fromLatin1(k.tool)).Click();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(k.message)});
        prompt.clear();
        const QVariantList stored = line(sqz);
        // Stops here if the line was not found, since the loop below indexes five values.
        ASSERT_EQ(stored.size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(stored[i].toDouble(), k.after[i].toDouble()) << i;
        EXPECT_EQ(tools.Tools(QString::fromLatin1(k.tool)).Checked(), k.checked);
    }

    // a line held on another desk: the save is refused and the tool shows the stored flag
    OtherWorkstation other(commesse());
    ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbComm26 WHERE SQZ = ?"), sqz), 0);
    // Two prompts are expected: Yes to the question, then OK to the message that refuses the save.
    prompt.answer(ui::vbYes);
    prompt.answer(ui::vbOK);
    tools.Tools(QStringLiteral("Esclusa")).Click();
    EXPECT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
    prompt.clear();
    EXPECT_FALSE(tools.Tools(QStringLiteral("Esclusa")).Checked());
    other.release();
    EXPECT_EQ(line(sqz)[1].toInt(), 0);
}

TEST_F(JobsLineCommandsTest, DeletingAnArticleLineGivesItsCommitmentBackInTheSameTransaction)
{
    const qlonglong job = openJob();
    const QVariant article = lineOfKind(job, "A");
    const QVariant free = lineOfKind(job, "V");
    ASSERT_TRUE(article.isValid());
    ASSERT_TRUE(free.isValid());
    // Read before the deletion, because the row is gone when the change is compared.
    const double ordered =
        scalar(commesse(), QStringLiteral("SELECT QUANTITA2 FROM tbComm26 WHERE SQZ = ?"), {article}).toDouble();
    QList<double> changes;
    // Takes the place of the production commitment update and records what it is given; checking
    // the connection here, during the call, is what shows that it runs inside the transaction.
    setJobCommitmentChange([&](db::Connection &connection, qlonglong j, qlonglong, double quantity) {
        EXPECT_TRUE(connection.inTransaction());
        EXPECT_EQ(j, job);
        changes << quantity;
    });
    ui::TestPrompt prompt;
    frmComm *w = editLine(prompt, job, article);
    ASSERT_NE(w, nullptr);
    ui::Tool &erase = w->ActiveBarPP->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Cancella"));

    // held on another desk: nothing goes, the holder is reported
    {
        // The block ends this hold; otherwise the deletion below would be refused too.
        OtherWorkstation other(commesse());
        ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbComm26 WHERE SQZ = ?"), article), 0);
        prompt.answer(ui::vbYes);
        prompt.answer(ui::vbOK);
        erase.Click();
        EXPECT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
        prompt.clear();
    }
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(line(article).isEmpty());

    // Positions the lines again, so that the deletion does not depend on where the refused attempt
    // left them.
    moveTo(w->DatMovv, QStringLiteral("SQZ"), article);
    prompt.answer(ui::vbYes);
    erase.Click();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(3)});
    prompt.clear();
    EXPECT_TRUE(line(article).isEmpty());
    // One call with the sign turned: an ordered quantity of 10 is given back as -10.
    EXPECT_EQ(changes, QList<double>{-ordered});
    // Deleting a line also ticks the recalculation tool.
    EXPECT_TRUE(
        w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricalcolo Mov.to")).Checked());

    // a free line gives nothing back
    moveTo(w->DatMovv, QStringLiteral("SQZ"), free);
    prompt.answer(ui::vbYes);
    erase.Click();
    prompt.clear();
    EXPECT_TRUE(line(free).isEmpty());
    // Still the single entry of the article line.
    EXPECT_EQ(changes.size(), 1);
    // The hook refers to local variables of this test, so it must not outlive it.
    setJobCommitmentChange({});
}

TEST_F(JobsLineCommandsTest, AHeaderToolFromTheListHoldsTheJobForItsCommandOnly)
{
    const qlonglong job = openJob();
    int notesShown = 0;
    // Closes the notes window as soon as it is shown and counts it, so the test can go on without
    // a user.
    const NotesWindowHook previous = setNotesWindowHook([&](frmVAgend &window) {
        ++notesShown;
        window.close();
    });
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    // the analytic jobs window hides the labels of the lines
    EXPECT_FALSE(w->ActiveBarPP->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Etichette")).Visible());
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    ui::Tool &notes = w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Note"));
    {
        OtherWorkstation other(commesse());
        // The hold is on the header row in tbCom26, not on a line in tbComm26.
        ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), job), 0);
        prompt.answer(ui::vbOK);
        notes.Click();
        ASSERT_EQ(prompt.texts().size(), 1);
        // Only the beginning is compared, as the message may go on after the catalogue text.
        EXPECT_TRUE(prompt.texts().first().startsWith(DizionMsg(87)));
        prompt.clear();
        EXPECT_EQ(notesShown, 0);
        EXPECT_FALSE(w->headerLocked());
    }
    notes.Click();
    EXPECT_EQ(notesShown, 1);
    EXPECT_FALSE(w->headerLocked());
    EXPECT_TRUE(notes.Enabled());
    OtherWorkstation after(commesse());
    // A hold that succeeds from another connection shows that the job is free in the database too,
    // not just by the window's own flag.
    EXPECT_EQ(after.hold(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), job), 0);
    setNotesWindowHook(previous);
}
