// Reading the installation file in normal and client mode.

#include "core/InstallationFile.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Runs VerifFileConf against a temporary installation root, so Windows paths in the tests lead to
// files below dir_. The strings are its output arguments and keep their values between two reads
// in the same test.
class InstallationFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        ASSERT_TRUE(dir_.isValid());
        db::setInstallationRoot(dir_.path());
        // QFile creates a file but not its directories, so the path must exist before write() is
        // called.
        QDir().mkpath(dir_.path() + QStringLiteral("/DODERI/ALTRO"));
    }
    // Replaces the whole file and stores the text as UTF-8. The file closes on return, so a read()
    // that follows sees all of it.
    void write(const QString &text, const QString &relative = QStringLiteral("DODERI/ALTRO/Zavro.ini"))
    {
        QFile f(dir_.path() + u'/' + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    QString hostRootFile() const { return dir_.path() + QStringLiteral("/DODERI/ALTRO/Zavro.ini"); }
    // An empty path selects the default Zavro.ini and with it the normal mode. The result is -1
    // when the file is accepted and 0 when it is refused.
    short read() { return VerifFileConf(QString(), serverPC, sqlServer, tipoAut, utenteDB, passwordDB, unitaDati); }

    QTemporaryDir dir_;
    QString serverPC, sqlServer, tipoAut, utenteDB, passwordDB, unitaDati = QStringLiteral("D");
};

const char *fullFile = "# comment\n"
                       "# another comment\n"
                       "SERVER01\n"
                       "SRV\\INST / MyProvider \n"
                       "w\n"
                       "\n"
                       "\n"
                       "E\n"
                       "\\\\nas\\share\n"
                       "IT103\n"
                       "20\n"
                       "45\n"
                       "A1\n"
                       "A2\n"
                       "A3\n"
                       "report\n"
                       "rpw\n"
                       "7\n"
                       "ignored line 17\n";

} // namespace

TEST_F(InstallationFileTest, ReadsEveryLineAndDerivesTheLocale)
{
    write(QString::fromLatin1(fullFile));
    ui::TestPrompt prompt;
    ASSERT_EQ(read(), -1);
    EXPECT_EQ(serverPC, QStringLiteral("SERVER01"));
    EXPECT_EQ(sqlServer, QStringLiteral("SRV\\INST ")); // the blank before "/" stays
    EXPECT_EQ(GInstallation().Provider, QStringLiteral("MyProvider"));
    // The file has a small "w"; the type is turned to upper case.
    EXPECT_EQ(tipoAut, QStringLiteral("W"));
    EXPECT_EQ(utenteDB, QString());
    EXPECT_EQ(unitaDati, QStringLiteral("E"));
    // The share is written without a final backslash and gets one, so that STAMPE can be appended
    // directly.
    EXPECT_EQ(GFolders().CartellaCondivisa, QStringLiteral("\\\\nas\\share\\"));
    EXPECT_EQ(GFolders().CartellaStampe, QStringLiteral("\\\\nas\\share\\STAMPE\\"));
    EXPECT_EQ(GLocale().Iso, QStringLiteral("IT"));
    EXPECT_EQ(GLocale().StileDataSql, 3);
    EXPECT_EQ(GLocale().FmtDataSep, QStringLiteral("mm/dd/yy"));
    EXPECT_EQ(GLocale().FmtData, QStringLiteral("ddmmyy"));
    EXPECT_EQ(GLocale().NomePaese, QStringLiteral("ITALIA"));
    EXPECT_EQ(GLocale().Dizionario, QStringLiteral("Default"));
    EXPECT_EQ(GLocale().LinguaCol, QStringLiteral("1"));
    EXPECT_EQ(GInstallation().TimeoutConn, 20);
    EXPECT_EQ(GInstallation().TimeoutCmd, 45);
    EXPECT_EQ(GFolders().PathAllegati3, QStringLiteral("A3"));
    EXPECT_EQ(GInstallation().UtenteReport, QStringLiteral("report"));
    EXPECT_EQ(GInstallation().PasswordReport, QStringLiteral("rpw")); // "W": nothing is unscrambled
    // a posting's wait for a record another posting holds, given to the sessions opened next
    EXPECT_EQ(GInstallation().TimeoutLock, 7);
    EXPECT_EQ(db::engineLockWait(), 7);
    // The wait is also held in the database layer, so the default is put back for the tests that
    // follow.
    db::setEngineLockWait(db::defaultEngineLockWait);
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(InstallationFileTest, UsLocaleAndShortFile)
{
    write(QStringLiteral("PC\nSRV\nW\n\n\nD\nD:\\SHARE\\\nUS\n"));
    ASSERT_EQ(read(), -1);
    EXPECT_EQ(GLocale().Iso, QStringLiteral("US"));
    EXPECT_EQ(GLocale().StileDataSql, 0);
    EXPECT_EQ(GLocale().FmtData, QStringLiteral("mmddyy"));
    EXPECT_EQ(GLocale().NomePaese, QStringLiteral("UNITED STATES"));
    EXPECT_EQ(GLocale().Dizionario, QStringLiteral("English"));
    EXPECT_EQ(GLocale().LinguaCol, QStringLiteral("2"));
    EXPECT_EQ(GFolders().CartellaCondivisa, QStringLiteral("D:\\SHARE\\\\")); // a final backslash gets a second one
    EXPECT_EQ(GInstallation().TimeoutCmd, 0);
}

// Goes from no file to an incomplete one, so the first block must run before write(). Each block
// has its own prompt, and its log therefore starts empty.
TEST_F(InstallationFileTest, MissingFileAndMissingLines)
{
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(read(), 0);
        ASSERT_EQ(prompt.log().size(), 1);
        // The message shows the Windows path that the user knows, not the temporary directory the
        // file is looked up in.
        EXPECT_EQ(prompt.log()[0].text,
                  QStringLiteral("Configuration file not found!\r\n\r\n[D:\\DoderI\\Altro\\Zavro.ini]"));
    }
    // line 3 begins with a blank: the authentication type is that blank and counts as missing
    write(QStringLiteral("PC\nSRV\n W\n\n\nD\nD:\\SHARE\n"));
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbNo);
        EXPECT_EQ(read(), 0);
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_EQ(prompt.log()[0].text,
                  QStringLiteral("Configuration problem!\r\n[ D:\\DoderI\\Altro\\Zavro.ini ]\r\n\r\n"
                                 "Confermi comunque?\r\nConfirm however?"));
        EXPECT_EQ(prompt.log()[0].buttons, ui::vbYesNo | ui::vbQuestion);
        EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
    }
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        // The file is the same as in the block before. Only the answer differs, so an incomplete
        // file is accepted once the user confirms it.
        EXPECT_EQ(read(), -1);
    }
}

// With type S the password line holds two passwords separated by "/": the first goes to
// passwordDB, the second to PasswordSa1. Each is scrambled on its own, so the line is split before
// it is unscrambled.
TEST_F(InstallationFileTest, PasswordsWithServerLogin)
{
    const QString scrambled = scramblePassword(QStringLiteral("Secret'1"));
    EXPECT_NE(scrambled, QStringLiteral("Secret'1"));
    EXPECT_EQ(unscramblePassword(scrambled), QStringLiteral("Secret'1"));
    write(QStringLiteral("PC\nSRV\nS\nsa\n") + scrambled + u'/' + scramblePassword(QStringLiteral("doc")) +
          QStringLiteral("\nD\nD:\\SHARE\nIT\n15\n30\n\n\n\nrep\n") + scramblePassword(QStringLiteral("rp")) + u'\n');
    ASSERT_EQ(read(), -1);
    EXPECT_EQ(passwordDB, QStringLiteral("Secret'1"));
    EXPECT_EQ(GInstallation().PasswordSa1, QStringLiteral("doc"));
    EXPECT_EQ(GInstallation().PasswordReport, QStringLiteral("rp"));

    // the default password marks a file whose passwords are all written as they are
    resetGlobals();
    write(QStringLiteral("PC\nSRV\nS\nsa\nqelum795%/plain2\nD\nD:\\SHARE\nIT\n15\n30\n\n\n\nrep\nplain3\n"));
    ASSERT_EQ(read(), -1);
    EXPECT_EQ(passwordDB, QStringLiteral("qelum795%"));
    EXPECT_EQ(GInstallation().PasswordSa1, QStringLiteral("plain2"));
    EXPECT_EQ(GInstallation().PasswordReport, QStringLiteral("plain3"));
}

TEST_F(InstallationFileTest, ClientModeReadsSixLinesAndLeavesTheGlobals)
{
    write(QString::fromLatin1(fullFile), QStringLiteral("OTHER.ini"));
    // The file says IT, so a locale taken from it would show as a change from US.
    GLocale().Iso = QStringLiteral("US");
    ui::TestPrompt prompt;
    ASSERT_EQ(
        VerifFileConf(QStringLiteral("X:\\OTHER.ini"), serverPC, sqlServer, tipoAut, utenteDB, passwordDB, unitaDati),
        -1);
    EXPECT_EQ(serverPC, QStringLiteral("SERVER01"));
    EXPECT_EQ(unitaDati, QStringLiteral("E"));
    EXPECT_EQ(GLocale().Iso, QStringLiteral("US"));
    EXPECT_TRUE(GFolders().CartellaCondivisa.isEmpty());
    EXPECT_EQ(GInstallation().TimeoutCmd, 0);
}

// 99999 is a proper number, but too large for the time-out. It therefore fails during the
// conversion and is reported with the reading step, unlike the texts in the next test, which are
// refused with their line number.
TEST_F(InstallationFileTest, TooLargeNumberIsReportedWithTheStep)
{
    write(QStringLiteral("PC\nSRV\nW\n\n\nD\nD:\\SHARE\nIT\n99999\n"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(read(), 0);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.startsWith(QStringLiteral("Source VerifFileConf() - Reading file Zavro.ini\r\n")))
        << prompt.log()[0].text.toStdString();
}

TEST_F(InstallationFileTest, BinaryJunkAndNonNumericTimeOutsAreRefusedWithTheirLine)
{
    const struct {
        // Raw bytes, because a QString written as UTF-8 could not produce a lone \xff or \xe0.
        // QByteArrayLiteral also keeps the length, so the text goes on after the \0.
        QByteArray file;
        const char *said;
    } cases[] = {
        {QByteArrayLiteral("PC\nSRV\nW\n\n\nD\nD:\\SHARE\nIT103\n2x0\n45\n"), "line 9: \"2x0\" "},
        {QByteArrayLiteral("PC\nSRV\nW\n\n\nD\nD:\\SHARE\nIT103\n20\nmolto\n"), "line 10: \"molto\" "},
        {QByteArrayLiteral("PC\nSRV\nW\n\n\nD\nD:\\SHARE\nITabc\n"), "line 8: \"abc\" "},
        {QByteArrayLiteral("PC\nSRV\nW\n\x01\x02\xff\x00\x13\n\nD\n"), "line 4: "},
        {QByteArrayLiteral("# comment\nPC\0\nSRV\n"), "line 2: "},
        // a server line that is no UTF-8 text
        {QByteArrayLiteral("PC\npg:dbname=contabilit\xe0 host=srv\nW\n\n\nD\nD:\\SHARE\n"), "line 2: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        write(QString());
        QFile f(hostRootFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        // f stays in scope during the read, so it is closed by hand to get its bytes onto the disk
        // first.
        f.close();
        resetGlobals();
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(read(), 0);
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.contains(QString::fromUtf8(c.said))) << prompt.log()[0].text.toStdString();
        EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Zavro.ini"))) << prompt.log()[0].text.toStdString();
        // nothing of the refused file was taken
        EXPECT_EQ(GInstallation().TimeoutCmd, 0);
    }
}
