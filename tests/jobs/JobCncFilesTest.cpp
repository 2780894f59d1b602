// The CNC file of a demo job chosen in the technical folders of the jobs' configuration.
#include "jobs/JobCncFiles.h"
#include "JobsFixture.h"
#include "core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"

#include <gtest/gtest.h>

// The fixture holds the job as an open recordset and can also read the same row with a query of
// its own, so a test can tell a value only set on the recordset from one already written to the
// table.
class JobCncFilesTest : public JobsTest
{
protected:
    db::Connection connection;
    db::RecordsetPtr configuration, job;

    // Call it after the test has filled tbConfTech, since the rows are selected here. The job is
    // the one with the lowest NUMERO_DOC, so it exists whatever numbers the demo data use.
    void openRows()
    {
        connection.Open(commesse());
        configuration = connection.OpenRecordset(QStringLiteral("SELECT PATHWRIT, PATHREAD, PATHCNC FROM tbConfTech"));
        job = connection.OpenRecordset(
            QStringLiteral("SELECT NUMERO_DOC, CNC0 FROM tbCom26 WHERE NUMERO_DOC = (SELECT MIN(NUMERO_DOC) FROM "
                           "tbCom26)"));
    }
    // Needs openRows first, for the job's number. It goes past the recordset, so an edit still
    // pending there does not show.
    QString storedFile()
    {
        return scalar(commesse(), QStringLiteral("SELECT CNC0 FROM tbCom26 WHERE NUMERO_DOC = ?"),
                      {job->value(QStringLiteral("NUMERO_DOC"))})
            .toString();
    }
};

TEST_F(JobCncFilesTest, TheDialogStartsInTheFolderOfTheModeAndTheChoiceIsStoredOrHandedBack)
{
    run(commesse(), QStringLiteral("DELETE FROM tbConfTech"));
    run(commesse(), QStringLiteral("INSERT INTO tbConfTech (PATHWRIT, PATHREAD, PATHCNC) VALUES ('/tmp/scrivi', "
                                   "'/tmp/leggi', '/tmp/cnc')"));
    openRows();
    ASSERT_TRUE(configuration->hasCurrentRecord() && job->hasCurrentRecord());
    ui::TestPrompt prompt;
    const struct {
        int mode;
        const char *start;
        ui::FileDialogMode dialog;
    } cases[] = {{0, "/tmp/scrivi", ui::FileDialogMode::Save},
                 {1, "/tmp/cnc", ui::FileDialogMode::Save},
                 {3, "/tmp/cnc", ui::FileDialogMode::Open},
                 {4, "/tmp/leggi", ui::FileDialogMode::Open}};
    // The order matters: mode 0 writes PEZZO0.GEO, then mode 1 puts PEZZO1.GEO on the recordset
    // only, and modes 3 and 4 must leave both as they are for the checks after the loop.
    for (const auto &c : cases) {
        prompt.clear();
        prompt.answerFile(QStringLiteral("/tmp/cnc/PEZZO%1.GEO").arg(c.mode));
        // A marker value: if it is still "X" after the call, the mode did not hand a file back.
        QString file = QStringLiteral("X");
        EXPECT_EQ(SelFileCNC(c.mode, configuration.get(), job, file), -1) << c.mode;
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_EQ(prompt.log()[0].request.startFolder, QString::fromLatin1(c.start)) << c.mode;
        EXPECT_EQ(prompt.log()[0].request.mode, c.dialog) << c.mode;
        // modes above 1 hand the file back; 0 writes it into the job at once
        EXPECT_EQ(file, c.mode > 1 ? QStringLiteral("/tmp/cnc/PEZZO%1.GEO").arg(c.mode) : QStringLiteral("X"));
        if (c.mode == 0) {
            EXPECT_EQ(storedFile(), QStringLiteral("/tmp/cnc/PEZZO0.GEO"));
        }
    }
    // mode 1 set the job's file without writing it
    EXPECT_EQ(job->value(QStringLiteral("CNC0")).toString(), QStringLiteral("/tmp/cnc/PEZZO1.GEO"));
    EXPECT_EQ(storedFile(), QStringLiteral("/tmp/cnc/PEZZO0.GEO"));
    // Drops the edit mode 1 left pending on the job.
    job->CancelUpdate();
}

TEST_F(JobCncFilesTest, ACancelledDialogClearsTheFileOnlyAfterYes)
{
    run(commesse(), QStringLiteral("DELETE FROM tbConfTech"));
    run(commesse(), QStringLiteral("INSERT INTO tbConfTech (PATHWRIT) VALUES ('/tmp/scrivi')"));
    openRows();
    job->fields()[QStringLiteral("CNC0")].setValue(QStringLiteral("/tmp/scrivi/OLD.GEO"));
    job->Update();
    ui::TestPrompt prompt;
    QString file;
    // An empty file name plays the cancelled dialog; the second answer is for the question that
    // follows it.
    prompt.answerFile(QString()).answer(ui::vbNo);
    EXPECT_EQ(SelFileCNC(0, configuration.get(), job, file), 0);
    EXPECT_EQ(storedFile(), QStringLiteral("/tmp/scrivi/OLD.GEO"));
    prompt.answerFile(QString()).answer(ui::vbYes);
    EXPECT_EQ(SelFileCNC(0, configuration.get(), job, file), -1);
    // A Null and an empty text both compare equal to QString() here, so either counts as cleared.
    EXPECT_EQ(storedFile(), QString());
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(985), DizionMsg(985)}));

    // no technical folders: message 34 naming the file
    run(commesse(), QStringLiteral("DELETE FROM tbConfTech"));
    // The recordset was opened while the row existed, so it has to be read again to become empty.
    configuration->Requery();
    file = QStringLiteral("PEZZO.GEO");
    prompt.clear();
    prompt.answer(ui::vbOK);
    EXPECT_EQ(SelFileCNC(2, configuration.get(), job, file), 0);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(34) + QStringLiteral(" (PEZZO.GEO)")});
}
