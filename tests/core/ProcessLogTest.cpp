// The process log: its exact layout, a second run replacing the first, the closing
// message and the name per workstation and user.

#include "core/ProcessLog.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

#include <QDir>
#include <QFile>

namespace
{

// Tests of the log that LogFile_Open, LogFile_Write and LogFile_Close produce. Its path depends on
// the shared folder and on the session's user, both global, so SetUp fixes them before each test,
// with the work date that the header prints.
class ProcessLogTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so without
        // this check the lines below would go on with an installation that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        GFolders().CartellaCondivisa = stored(QString());
        // Day, month and two-digit year without separators: the header shows 311224 as 31/12/24.
        GSession().DataLavoro = QStringLiteral("311224");
        // The user is padded with blanks to 15 characters, as ANNA is further down; the blanks do
        // not reach the file name, which ends in "_ANNA.txt".
        GSession().Utente = QStringLiteral("MARIO          ");
        // LogFile_Open reports a missing Temp folder instead of creating it, so the folder has to
        // exist first.
        QDir().mkpath(db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("Temp")));
    }

    // Opened without text translation, so that the CR LF pairs reach the checks as they are on
    // disk.
    QByteArray logBytes() const
    {
        QFile file(db::hostPath(LogFile_Path()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << LogFile_Path().toStdString();
        return file.readAll();
    }
};

} // namespace

TEST_F(ProcessLogTest, TheLogHasTheHeaderTheWritersLinesAndTheClosingLine)
{
    QString status;
    LogFile_Open(7, QStringLiteral("Costo dell'articolo"), status, 1);
    EXPECT_TRUE(status.startsWith(QStringLiteral("Opening log-file ...\n[")));
    EXPECT_TRUE(LogFile_Write(1, QStringLiteral("Articolo A001: 12,50")));
    ui::TestPrompt prompt;
    LogFile_Close(0, 1); // silently
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    const QByteArray bytes = logBytes();
    ASSERT_TRUE(bytes.startsWith("# @/"));
    // The first line is cut off here, as just its start is checked. Splitting at LF leaves the CR
    // at the end of each line, and the last CR LF adds an empty piece: four lines give five
    // pieces.
    const QList<QByteArray> lines = bytes.mid(bytes.indexOf("\r\n") + 2).split('\n');
    EXPECT_EQ(lines.value(0), QByteArray("# Execution Process(7) 'Costo dell'articolo'          Date 31/12/24\r"));
    EXPECT_EQ(lines.value(1), QByteArray("\r"));
    EXPECT_EQ(lines.value(2), QByteArray("Articolo A001: 12,50\r"));
    EXPECT_EQ(lines.value(3), QByteArray("End Process!\r"));
    EXPECT_EQ(lines.value(4), QByteArray()); // the file ends with the closing line's CR LF
    EXPECT_EQ(lines.size(), 5);
}

TEST_F(ProcessLogTest, ASecondRunReplacesTheFirstAndTheCloseCanTellWhereTheLogIs)
{
    QString status;
    LogFile_Open(1, QStringLiteral("Primo"), status, 1);
    LogFile_Write(1, QStringLiteral("riga del primo"));
    LogFile_Close(0, 1);
    LogFile_Open(2, QStringLiteral("Secondo"), status, 3);
    // the close's text from the message catalogue, in Italian
    ASSERT_EQ(DizionAC(1), 0);
    GLocale().Dizionario = QStringLiteral("Default");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    LogFile_Close(1, 3);
    ASSERT_EQ(prompt.log().size(), 1);
    // the folder where the log is on this machine, not the stored drive letter
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("!\n\n[") + db::hostPath(LogFile_Path()) + u']'))
        << prompt.describe().toStdString();
    EXPECT_FALSE(prompt.log()[0].text.contains(QStringLiteral("D:\\"))) << prompt.describe().toStdString();
    // a successful run says so: the box speaks of the finished run, not of a missing folder
    EXPECT_TRUE(prompt.log()[0].text.startsWith(QStringLiteral("Elaborazione terminata")))
        << prompt.describe().toStdString();
    const QByteArray bytes = logBytes();
    EXPECT_FALSE(bytes.contains("Primo"));
    EXPECT_FALSE(bytes.contains("riga del primo"));
    EXPECT_TRUE(bytes.contains("# Execution Process(2) 'Secondo'"));
    EXPECT_FALSE(LogFile_Write(3, QStringLiteral("after close")));
}

TEST_F(ProcessLogTest, EachWorkstationAndUserHasItsOwnLog)
{
    // The path is worked out at each call from the current user, so a copy is kept to compare with
    // the one for ANNA.
    const QString mario = LogFile_Path();
    GSession().Utente = QStringLiteral("ANNA           ");
    EXPECT_NE(LogFile_Path(), mario);
    EXPECT_TRUE(LogFile_Path().startsWith(GFolders().CartellaCondivisa + QStringLiteral("Temp\\LogFile_Process_")));
    EXPECT_TRUE(LogFile_Path().endsWith(QStringLiteral("_ANNA.txt")));
}

TEST_F(ProcessLogTest, AMissingFolderIsReportedInTheErrorBox)
{
    QDir(db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("Temp"))).removeRecursively();
    QString status;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    LogFile_Open(1, QStringLiteral("X"), status, 1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Sect. LogFile_Open()")))
        << prompt.describe().toStdString();
    // After an open that failed there is no log to write to, and the write says so by returning
    // false.
    EXPECT_FALSE(LogFile_Write(1, QStringLiteral("x")));
}
