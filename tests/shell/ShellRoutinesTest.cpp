// Start-up and shell routines: drive and file checks, file versions, manuals and pages,
// other programs started and waited for.

#include "core/GlobalFolders.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ScreenFixture.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/TestPrompt.h"
#include "shell/FileChecks.h"
#include "shell/Manuals.h"
#include "shell/MdMainXJ.h"
#include "shell/ProgramRuns.h"
#include "shell/SupportRequest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

// Fixture that builds a small installation in a temporary directory, so that the D: paths in the
// tests resolve to real files below it. Each test gets a new instance, hence new files and freshly
// reset globals. Return values follow the -1 for yes, 0 for no convention.
class ShellRoutinesTest : public ::testing::Test
{
protected:
    // Removed with its content when the fixture is destroyed, which happens after TearDown, so the
    // files are there for the whole test.
    QTemporaryDir dir;
    void SetUp() override
    {
        resetGlobals();
        // Maps the installation's drives to this directory: D:\DODERI\LEGGIMI.TXT is then found as
        // DODERI/LEGGIMI.TXT below it.
        db::setInstallationRoot(dir.path());
        // Must come before the writes, since QFile::open creates a file but not the folders above
        // it.
        QDir(dir.path()).mkpath(QStringLiteral("DODERI/MANUALI"));
        // The version resource sits between filler bytes, so VerifVersFile has to find it inside
        // the file and not at its start.
        write(QStringLiteral("DODERI/VoradOV.exe"),
              QByteArray("ELF...") + versionResource(QStringLiteral("2.4.1")) + "...");
        write(QStringLiteral("DODERI/LEGGIMI.TXT"), "testo");
        write(QStringLiteral("DODERI/MANUALI/Tesoreria.pdf"), "%PDF");
        GFolders().PathZavro = QStringLiteral("D:\\DODERI\\");
        GFolders().UnitaDati = QStringLiteral("D");
    }
    void TearDown() override { resetGlobals(); }
    void write(const QString &relative, const QByteArray &content)
    {
        QFile f(dir.filePath(relative));
        // A fatal assertion leaves only this helper. In SetUp it still keeps the test body from
        // running; called from a test body, the test itself goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

// Folder and file are found whatever their case: DoderI and voradov.EXE match DODERI/VoradOV.exe.
// A missing file or folder, a blank drive, a drive that is not a letter and a drive without medium
// all give 0.
TEST_F(ShellRoutinesTest, VerifUnitFindsDriveFolderAndFile)
{
    ui::TestPrompt prompt;
    EXPECT_EQ(VerifUnit(QStringLiteral("D"), QStringLiteral("DoderI"), QStringLiteral("voradov.EXE")), -1);
    EXPECT_EQ(VerifUnit(QStringLiteral("D"), QStringLiteral("DoderI"), QStringLiteral("Manca.exe")), 0);
    EXPECT_EQ(VerifUnit(QStringLiteral("D"), QStringLiteral("Altro"), QStringLiteral("VoradOV.exe")), 0);
    EXPECT_EQ(VerifUnit(QStringLiteral("  "), QStringLiteral("DoderI"), QStringLiteral("VoradOV.exe")), 0);
    EXPECT_EQ(VerifUnit(QStringLiteral("1"), QStringLiteral("DoderI"), QStringLiteral("VoradOV.exe")),
              0);                                             // error 52: silent
    // E is mapped to a folder that was not created, which stands for a drive whose medium is out.
    db::mapDrive(u'E', dir.filePath(QStringLiteral("none"))); // no medium
    EXPECT_EQ(VerifUnit(QStringLiteral("E"), QStringLiteral("DoderI"), QStringLiteral("VoradOV.exe")), 0);
    // E must not go on pointing below this test's temporary directory, which disappears with the
    // fixture.
    db::mapDrive(u'E', QString());
    EXPECT_TRUE(prompt.log().isEmpty());
}

// The first argument decides about the message only: a missing file gives 0 in both modes, but
// mode 1 also shows a box.
TEST_F(ShellRoutinesTest, VerifUnitDirTellsAMissingFileInMode1)
{
    ui::TestPrompt prompt;
    EXPECT_EQ(VerifUnitDir(1, QStringLiteral("D:\\DODERI\\LEGGIMI.TXT")), -1);
    EXPECT_EQ(VerifUnitDir(0, QStringLiteral("D:\\DODERI\\MANCA.TXT")), 0);
    EXPECT_TRUE(prompt.log().isEmpty());
    // The answer is queued before the call that shows the box, because the call does not return
    // until the box is answered.
    prompt.answer(ui::vbOK);
    EXPECT_EQ(VerifUnitDir(1, QStringLiteral("D:\\DODERI\\MANCA.TXT")), 0);
    ASSERT_EQ(prompt.log().size(), 1);
    // The box names the file by its host path, not by the D: path that was passed in.
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(581) + QStringLiteral("\r\n\r\n[") +
                                        db::hostPath(QStringLiteral("D:\\DODERI\\MANCA.TXT")) + u']');
    EXPECT_EQ(prompt.log()[0].buttons, ui::vbInformation);
    EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
}

// With -1 the whole version comes back, 2.4.1; with 0 only its first two parts, 2.4. A file that
// exists but holds no version gives 0.0 silently, while a missing file gives the same 0.0 with a
// box, so the value alone does not tell the two apart.
TEST_F(ShellRoutinesTest, VerifVersFileReadsTheVersionResource)
{
    ui::TestPrompt prompt;
    EXPECT_EQ(VerifVersFile(QStringLiteral("D:\\DODERI\\VoradOV.exe"), -1), QStringLiteral("2.4.1"));
    EXPECT_EQ(VerifVersFile(QStringLiteral("D:\\DODERI\\VoradOV.exe"), 0), QStringLiteral("2.4"));
    EXPECT_EQ(VerifVersFile(QStringLiteral("D:\\DODERI\\LEGGIMI.TXT"), -1), QStringLiteral("0.0"));
    EXPECT_EQ(VerifVersFile(QStringLiteral("D:\\DODERI\\LEGGIMI.TXT"), 1), QStringLiteral("0.0"));
    // This test program is one of the program's files: it carries the build's version.
    EXPECT_NE(VerifVersFile(QCoreApplication::applicationFilePath(), -1), QStringLiteral("0.0"));
    EXPECT_TRUE(prompt.log().isEmpty());

    prompt.answer(ui::vbOK);
    EXPECT_EQ(VerifVersFile(QStringLiteral("D:\\DODERI\\MANCA.exe"), -1), QStringLiteral("0.0"));
    ASSERT_EQ(prompt.log().size(), 1);
    // Only the end is compared: the section and the path as passed, since the error's own text
    // comes before them.
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. VerifVersFile() [D:\\DODERI\\MANCA.exe]")));
}

// The prompt log and the list of opened documents grow through the whole test, so the later
// indexes and sizes count the earlier steps too.
TEST_F(ShellRoutinesTest, ManualsOpenDocumentsAndPagesOnceWithAMarker)
{
    FakeDesktop desktop;
    ui::TestPrompt prompt;
    // Mode 0 on a single workstation puts the data drive in front.
    ElabManuali(QStringLiteral("\\DODERI\\MANUALI\\Tesoreria.pdf"), 0, QString());
    // Without a marker nothing is remembered: the same manual opens a second time, giving two
    // entries.
    ElabManuali(QStringLiteral("\\DODERI\\MANUALI\\Tesoreria.pdf"), 0, QString());
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("DODERI/MANUALI/Tesoreria.pdf"))));
    EXPECT_FALSE(ui::isMousePointerHourglass());

    // A missing document is named.
    prompt.answer(ui::vbOK);
    ElabManuali(QStringLiteral("\\DODERI\\MANUALI\\Analitica.pdf"), 0, QString());
    ASSERT_EQ(prompt.log().size(), 1);
    // Here the path is shown in its D: form, which also proves that the data drive was put before
    // \DODERI.
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(137) + QStringLiteral("\r\n\r\n[D:\\DODERI\\MANUALI\\Analitica.pdf]"));

    // A page with a marker file: shown once, then never again.
    const QString marker = QStringLiteral("D:\\DODERI\\MANUALI\\benvenuto.flag");
    ElabManuali(QStringLiteral("https://www.example.it/benvenuto"), 1, marker);
    ElabManuali(QStringLiteral("https://www.example.it/benvenuto"), 1, marker);
    // Two manuals and one page make three: the missing document added nothing, and the second page
    // call found the marker.
    ASSERT_EQ(desktop.opened.size(), 3);
    EXPECT_EQ(desktop.opened[2], QUrl(QStringLiteral("https://www.example.it/benvenuto")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("DODERI/MANUALI/benvenuto.flag"))));

    // With several workstations no drive is put in front; a web mode never opens a program.
    GSession().MultiUtente = true;
    prompt.answer(ui::vbOK);
    // An existing program given in mode 1 is refused with message 9611, and the opened list stays
    // at three.
    ElabManuali(QStringLiteral("/usr/bin/env"), 1, QString());
    EXPECT_EQ(desktop.opened.size(), 3);
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_TRUE(prompt.log()[1].text.startsWith(DizionMsg(9611)));
}

// One wait at most, with the caller's time-out. The result is -1 when the program has ended or
// cannot be watched, and 0 when it did not start or is still running after the wait.
TEST_F(ShellRoutinesTest, EsegShellWait0AnswersByHowTheProgramEnded)
{
    ui::TestPrompt prompt;
    struct Case {
        qint64 pid;
        bool watchable;
        // How many waits report the program as still running before one reports its end; 0 means
        // that the first wait already sees it ended.
        long waits;
        short result;
    };
    const Case cases[] = {
        {4242, true, 0, -1},  // ends at once
        {4242, false, 0, -1}, // cannot be watched: already gone
        {0, true, 0, 0},      // did not start
        {4242, true, 1, 0},   // did not end within the time-out
    };
    for (const Case &c : cases) {
        // A new launcher for each case, so that the recorded starts and waits belong to that case
        // alone.
        FakeLauncher launcher;
        launcher.startPid = c.pid;
        launcher.watchable = c.watchable;
        launcher.waitsBeforeEnd = c.waits;
        EXPECT_EQ(EsegShellWait0(QStringLiteral("\"/opt/copia db/copia\" -f \"a b.bak\" x"), 2500, 1), c.result);
        ASSERT_EQ(launcher.started.size(), 1);
        // Quotes group words and are then dropped: the path and "a b.bak" keep their spaces as
        // single arguments, giving four in all.
        EXPECT_EQ(launcher.started[0], (QStringList{QStringLiteral("/opt/copia db/copia"), QStringLiteral("-f"),
                                                    QStringLiteral("a b.bak"), QStringLiteral("x")}));
        // Without a process, or with one that cannot be watched, the number of waits is left open.
        if (c.pid && c.watchable) {
            EXPECT_EQ(launcher.waits, QList<int>{2500});
        }
    }
    EXPECT_TRUE(prompt.log().isEmpty());
}

// Waits in short passes and asks the user once more than 6000 of them have gone by without an end.
// Yes goes on waiting, No gives up.
TEST_F(ShellRoutinesTest, EsegShellWaitAsksAfter6000Passes)
{
    ui::TestPrompt prompt;
    {
        FakeLauncher launcher;
        launcher.waitsBeforeEnd = 6000; // ends within the passes: no question
        EsegShellWait(QStringLiteral("copia a b"), QStringLiteral("D:\\TEMP\\"), 0);
        // 6000 passes find the program running and the 6001st sees it end, so the limit itself
        // does not yet raise the question.
        EXPECT_EQ(launcher.waits.size(), 6001);
        EXPECT_EQ(launcher.waits.first(), shellWaitPassMs);
        EXPECT_TRUE(prompt.log().isEmpty());
    }
    {
        FakeLauncher launcher;
        launcher.waitsBeforeEnd = 100000;
        prompt.answer(ui::vbYes).answer(ui::vbNo); // keep waiting once, then stop
        EsegShellWait(QStringLiteral("copia a b"), QStringLiteral("D:\\TEMP\\"), 0);
        // The first question follows pass 6001 and the second pass 6002: answering Yes buys one
        // more pass, not another 6000.
        EXPECT_EQ(launcher.waits.size(), 6002);
        ASSERT_EQ(prompt.log().size(), 2);
        EXPECT_EQ(prompt.log()[0].text, DizionMsg(1546));
        EXPECT_EQ(prompt.log()[0].buttons, ui::vbQuestion | ui::vbYesNo);
    }
    {
        FakeLauncher launcher;
        launcher.startPid = 0;
        prompt.answer(ui::vbOK);
        EsegShellWait(QStringLiteral("manca"), QString(), 0);
        // Third entry in the log, after the two questions above; a program that cannot start is
        // reported by the error box.
        ASSERT_EQ(prompt.log().size(), 3);
        EXPECT_TRUE(prompt.log()[2].text.endsWith(QStringLiteral("Sect. EsegShellWait()")));
    }
}

// A window whose title begins with the given text is restored; failing that, the program is
// started from the program folder.
TEST_F(ShellRoutinesTest, ZavroProdBringsOurWindowOrStartsTheProgram)
{
    ui::TestPrompt prompt;
    FakeLauncher launcher;
    QWidget other;
    other.setWindowTitle(QStringLiteral("Altro"));
    other.show();
    QWidget family;
    family.setWindowTitle(QStringLiteral("@/ZAVRO ver. 9"));
    family.show();
    // Minimized beforehand, so that the later check can tell that the call really restored it.
    family.showMinimized();
    ElabZavroProd(QStringLiteral("@/ZAVRO ver."), QStringLiteral("Zavro"));
    EXPECT_FALSE(family.isMinimized());
    EXPECT_TRUE(launcher.started.isEmpty());
    // A hidden window no longer counts as open, which forces the next call to start the program.
    family.hide();

    // No window: the program of the program folder is started, by its file.
    write(QStringLiteral("DODERI/ZAVRO.EXE"), "program");
    ElabZavroProd(QStringLiteral("@/ZAVRO ver."), QStringLiteral("Zavro"));
    ASSERT_EQ(launcher.started.size(), 1);
    // The file is found although it was asked for as Zavro, and it is started without arguments.
    EXPECT_EQ(launcher.started[0], QStringList{dir.filePath(QStringLiteral("DODERI/ZAVRO.EXE"))});

    // Missing or not started: message 131 names it.
    prompt.answer(ui::vbOK).answer(ui::vbOK);
    ElabZavroProd(QStringLiteral("@/ZAVRO ver."), QStringLiteral("Manca"));
    // The file exists this time, but the launcher now reports that no process began.
    launcher.startPid = 0;
    ElabZavroProd(QStringLiteral("@/ZAVRO ver."), QStringLiteral("Zavro"));
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(131) + QStringLiteral("\r\n\r\n[") +
                                        db::hostPath(QStringLiteral("D:\\DODERI\\Manca.exe")) + u']');
    EXPECT_EQ(prompt.log()[1].text, DizionMsg(131) + QStringLiteral("\r\n\r\n[") +
                                        db::hostPath(QStringLiteral("D:\\DODERI\\Zavro.exe")) + u']');
}

// The caption is read by fixed positions. Its first part has 22 characters, XJ-TE fills positions
// 23 to 27, and 47 spaces reach 74, so the company begins at 75.
TEST_F(ShellRoutinesTest, SupportRequestNamesSenderProgramVersionAndMode)
{
    // The caption: the program's part from position 23, the sender's from position 75.
    const QString caption = QStringLiteral("@/ZAVRO XJ ver. 1.0  T") + QStringLiteral("XJ-TE") + QString(47, u' ') +
                            QStringLiteral("DITTA DEMO S.R.L. ROMA NORD");
    const QString text = supportRequestText(caption, QStringLiteral("2.4.1"), true);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);
    // The sender is cut to 20 characters: DITTA DEMO S.R.L. ROMA NORD ends at RO.
    EXPECT_EQ(lines[0], QStringLiteral("Sender: DITTA DEMO S.R.L. RO"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("@/Zavro XJ-TE  Patch  (2.4.1) - Multi-User"));
    EXPECT_EQ(lines[3], QString(78, u'-'));
    EXPECT_EQ(lines[4], QStringLiteral("Description of the problem or other necessity:"));
    EXPECT_TRUE(
        supportRequestText(caption, QStringLiteral("1.0.0"), false).contains(QStringLiteral(") - Single User")));

    // Sent with its subject to the support address, from the main window's caption.
    FakeDesktop desktop;
    FakeMailTransport transport;
    ui::TestPrompt prompt;
    {
        StandInMainWindow main;
        main.setWindowTitle(caption);
        GWindows().Finestre.add(QStringLiteral("Zero"), &main);
        ElabRichAssist();
        // Emptied while main still exists, so no pointer to a destroyed window stays behind. It
        // also leaves the last call below without a main window.
        GWindows().Finestre.clear();
    }
    ASSERT_EQ(desktop.mails.size(), 1);
    const QUrlQuery query(desktop.mails[0]);
    // The mail is a URL with subject and body percent-encoded, so they are decoded before
    // comparing.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Support request"));
    EXPECT_TRUE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                    .contains(QStringLiteral("Sender: DITTA DEMO S.R.L. RO")));
    EXPECT_TRUE(prompt.log().isEmpty());

    // Without a main window the error box tells it and nothing is sent.
    prompt.answer(ui::vbOK);
    ElabRichAssist();
    EXPECT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(desktop.mails.size(), 1);
}

// Takes arguments of mixed types and must show no box for them.
TEST_F(ShellRoutinesTest, ProcVuotaDoesNothing)
{
    ui::TestPrompt prompt;
    ProcVuota(1, QStringLiteral("x"), QVariant(), 2.5, true, QStringLiteral("y"));
    EXPECT_TRUE(prompt.log().isEmpty());
}
