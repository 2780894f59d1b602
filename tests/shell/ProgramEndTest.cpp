// The end of a process of the program: the real program, started on a fresh installation,
// logged in and left by "Uscita", ends with status 0 and leaves every catalogue file closed;
// and a process that opened the catalogues by the connection routines and ends while the
// program's shared state still holds them ends with status 0 too.
#include "ShellFixture.h"

#include "core/DataAccess.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "platform/db/Session.h"

#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

namespace
{

class ProgramEndTest : public ShellTest
{
};

// The catalogues among `files` (relative to the installation's root) that a connection left
// open: SQLite keeps a write-ahead log beside a catalogue while it is open, which the last
// connection writing to it removes when it closes.
QStringList leftOpen(const QString &root, const QStringList &files)
{
    QStringList open;
    for (const QString &file : files)
        if (QFileInfo::exists(root + u'/' + file + QStringLiteral("-wal")))
            open << file;
    return open;
}

TEST_F(ProgramEndTest, TheProgramLoggedInAndLeftByUscitaEndsWithStatusZeroAndClosesItsCatalogues)
{
    setPassword(QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo"));
    ASSERT_EQ(DizionAC(1), 0);
    const QString question = DizionMsg(129);
    // this process lets the catalogues go: the program is the only one to have them open
    GConnections().ConnDizion.reset();
    db::clearSessionPool();
    // the companies and the message catalogue, which the program keeps open while it runs, and
    // a company catalogue its sessions read
    const QStringList held{QStringLiteral("DODERI/ALTRO/DITTE.mdf"), QStringLiteral("DODERI/ALTRO/DIZIONARI.mdf"),
                           QStringLiteral("DODERI/DITTE/DITTA001/CONTAB.mdf")};
    ASSERT_EQ(leftOpen(hostRoot(), held), QStringList());

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsDir());
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZAVRO_PROGRAM_DRIVER));
    env.insert(QStringLiteral("ZAVRO_DRIVE_USER"), QStringLiteral("ADMIN"));
    env.insert(QStringLiteral("ZAVRO_DRIVE_PASSWORD"), QStringLiteral("segreto-lungo"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(hostRoot() + QStringLiteral("/DODERI"));
    program.start(QStringLiteral(ZAVRO_PROGRAM_FILE), {QStringLiteral("--root"), hostRoot()});
    ASSERT_TRUE(program.waitForStarted(20000)) << program.errorString().toStdString();
    const bool ended = program.waitForFinished(120000);
    if (!ended)
        program.kill();
    const QString told = QString::fromUtf8(program.readAllStandardError());
    ASSERT_TRUE(ended) << told.toStdString();
    // what the user did and was asked
    EXPECT_TRUE(told.contains(QStringLiteral("DRIVER logged in"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("DRIVER box: ") + question)) << told.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << told.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << told.toStdString();
    // and it closed them before it ended
    if (!onPostgres()) {
        EXPECT_EQ(leftOpen(hostRoot(), held), QStringList());
    }
}

// The child: the message catalogue and the companies' catalogue opened as the start-up opens
// them, kept by the program's shared state, and a company catalogue read and closed, whose
// session the pool keeps; then the process ends as a tool ends when its work is done, with
// the shared state still holding its connections.
TEST_F(ProgramEndTest, WorkstationOpensTheCataloguesAndEnds)
{
    ASSERT_EQ(DizionAC(1), 0);
    QString companies = GFolders().PathAltro + QStringLiteral("DITTE.mdf");
    db::RecordsetPtr none;
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, companies, QString(), GConnections().ConnDitte, none), 0);
    db::RecordsetPtr users;
    QString label;
    ASSERT_EQ(
        EsegueExcRst0(connectionStringFor(companies), QStringLiteral("SELECT COUNT(*) FROM tbUtenti"), users, label),
        0);
    const int count = (*users)[0].Value().toInt();
    users.reset();
    std::printf("OPENED %d\n", count);
    std::fflush(stdout);
    std::exit(0);
}

TEST_F(ProgramEndTest, AProcessEndingWithTheCataloguesOpenEndsWithStatusZero)
{
    QObject owner;
    QProcess *child = startWorkstation(QStringLiteral("ProgramEndTest.WorkstationOpensTheCataloguesAndEnds"),
                                       QProcessEnvironment(), &owner);
    ASSERT_TRUE(child->waitForFinished(60000));
    const QString out = QString::fromUtf8(child->readAllStandardOutput());
    // ADMIN and SERVICE
    EXPECT_TRUE(out.contains(QStringLiteral("OPENED 2"))) << out.toStdString();
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child->exitCode(), 0) << out.toStdString();
}

} // namespace
