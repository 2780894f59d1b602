// A restore of every catalogue stopped while it replaced them (its process killed) comes back
// whole at the next start: finished, every catalogue as the backup, or, when a copy of the
// backups is gone or it had been decided to undo it, undone, every catalogue as it was; the
// start says which. A start while the restore runs is refused, and so is one that cannot
// remove the journal of the restore it settled. The installer settles a stopped restore the
// same way.
#include "ShellFixture.h"

#include "core/CatalogueBackups.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "install/Installer.h"
#include "maintenance/engine/CatalogueCopies.h"
#include "platform/db/HostPaths.h"
#include "platform/db/SessionPool.h"
#include "platform/db/SqliteFile.h"
#include "platform/ui/TestPrompt.h"
#include "shell/Login.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <iostream>
#include <string>
#include <thread>

namespace
{

const QString sharedFolder = QStringLiteral("D:\\CONDIVISA\\");

class StoppedRestoreTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (onPostgres())
            GTEST_SKIP() << "the server replaces every catalogue in one transaction of its own: a restore stopped "
                            "there changed nothing (MaintenanceWindowTest)";
        GFolders().CartellaCondivisa = sharedFolder;
        if (joined())
            return;
        setPassword(QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo"));
        set = installationCopySet(true);
        ASSERT_EQ(set.size(), 16) << set.join(u' ').toStdString();
        backupProgramCatalogueSet(set);
        backup = contents();
        ASSERT_EQ(DizionAC(1), 0);
        finished = told(11240);
        undone = told(11241);
        journalStays = DizionMsg(11242);
        closeEverything();
    }

    // Rows that differ from the backup in the first, a middle and the last catalogue replaced.
    void changeAfterTheBackup()
    {
        run(anni(), QStringLiteral("UPDATE tbConf1 SET SALVATAG = 'dopo la copia'"));
        run(stored(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf")),
            QStringLiteral("INSERT INTO tbClienti (NOMINATIVO) VALUES ('DOPO LA COPIA')"));
        run(contab(), QStringLiteral("DELETE FROM tbTCaus WHERE NUMERO = 11"));
        run(ditte(), QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW) VALUES ('VERDI', '', 3)"));
        closeEverything();
    }

    // Every table's rows of the catalogue file (a host path), as a digest: what it holds.
    static QByteArray rowsOf(const QString &file)
    {
        db::SqliteFile f(file, file, db::SqliteFile::Mode::ReadOnly);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString &table :
             f.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                     "'z%' AND name NOT LIKE 'sqlite%' ORDER BY name"))) {
            hash.addData(table.toUtf8());
            for (const QVariantList &row : f.rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
                for (const QVariant &value : row)
                    hash.addData((value.isNull() ? QStringLiteral("\\N") : value.toString()).toUtf8() + '\t');
        }
        return hash.result();
    }
    static QString fileOf(const QString &catalogue)
    {
        return db::hostPath(programCatalogueTarget(catalogue).storedFile);
    }
    // Each catalogue of the set, as a digest of its rows.
    QMap<QString, QByteArray> contents() const
    {
        QMap<QString, QByteArray> out;
        for (const QString &catalogue : set)
            out.insert(catalogue, rowsOf(fileOf(catalogue)));
        return out;
    }
    // Waits (a minute at most) until the catalogue file holds `rows`; whether it does.
    static bool waitForRows(const QString &file, const QByteArray &rows)
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            try {
                if (rowsOf(file) == rows)
                    return true;
            } catch (const std::exception &) {
                // being replaced: read again
            }
            QThread::msleep(10);
        }
        return false;
    }
    // The first of the catalogues at `from` … `to` (positions in the set) that the rows changed
    // after the backup make differ from it: its rows tell when it is replaced.
    qsizetype firstChanged(const QMap<QString, QByteArray> &before, qsizetype from, qsizetype to) const
    {
        for (qsizetype i = from; i <= to; ++i)
            if (before[set[i]] != backup[set[i]])
                return i;
        return -1;
    }

    // Each catalogue of the set, "CATALOGUE: backup" or "CATALOGUE: before" by what it holds
    // (`expected` for one that holds both, a catalogue the changes left alone).
    QStringList states(const QMap<QString, QByteArray> &before, const QString &expected) const
    {
        QStringList out;
        const QMap<QString, QByteArray> now = contents();
        const QMap<QString, QByteArray> &first = expected == QLatin1String("backup") ? backup : before;
        const QMap<QString, QByteArray> &second = expected == QLatin1String("backup") ? before : backup;
        const QString other = expected == QLatin1String("backup") ? QStringLiteral("before") : QStringLiteral("backup");
        for (const QString &catalogue : set)
            out << catalogue + QStringLiteral(": ") +
                       (now[catalogue] == first[catalogue]    ? expected
                        : now[catalogue] == second[catalogue] ? other
                                                              : QStringLiteral("neither"));
        return out;
    }
    QStringList all(const QString &state) const
    {
        QStringList out;
        for (const QString &catalogue : set)
            out << catalogue + QStringLiteral(": ") + state;
        return out;
    }

    // The program's connections of this process go, as when it ends.
    void closeEverything()
    {
        delete qobject_cast<PrincTesor *>(GWindows().Finestre.item(QStringLiteral("Zero")));
        GWindows().Finestre.clear();
        GConnections().ConnMagFisc.reset();
        GConnections().RsMovMag.reset();
        GConnections().RsMovvMag.reset();
        GConnections().ConnDizion.reset();
        GConnections().ConnDitte.reset();
        db::clearSessionPool();
    }

    // Another process restores every catalogue and stops at the `stopAt`-th it replaces: with
    // `pause` it waits there, before replacing it, until it is killed; else it goes on.
    QProcess *startRestore(int stopAt, bool pause, QObject *owner)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ZAVRO_RESTORE_STOP_AT"), QString::number(stopAt));
        env.insert(QStringLiteral("ZAVRO_RESTORE_PAUSE"), pause ? QStringLiteral("1") : QStringLiteral("0"));
        QProcess *child =
            startWorkstation(QStringLiteral("StoppedRestoreTest.WorkstationRestoresEveryCatalogue"), env, owner);
        QByteArray out;
        while (!out.contains("STOPPING AT") && child->waitForReadyRead(60000))
            out += child->readAllStandardOutput();
        EXPECT_TRUE(out.contains("STOPPING AT")) << out.toStdString();
        return child;
    }
    // Kills the process (SIGKILL); true when it had ended its restore before.
    static bool kill(QProcess *child)
    {
        child->kill();
        child->waitForFinished(30000);
        return child->readAllStandardOutput().contains("RESTORED");
    }

    // The program starts, as a user starts it, and logs in; the boxes it showed (`boxes` of them
    // answered).
    QStringList start(int boxes = 1)
    {
        closeEverything();
        resetGlobals();
        GSession().DataLavoro = QStringLiteral("150626");
        ui::TestPrompt prompt;
        for (int i = 0; i < boxes; ++i)
            prompt.answer(ui::vbOK);
        {
            LoginScript script(
                [](Login &login) { typeLogin(login, QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo")); });
            Main();
        }
        const QStringList told = prompt.texts();
        closeEverything();
        GFolders().CartellaCondivisa = sharedFolder;
        return told;
    }
    // The rows changed after the backup, then a restore of every catalogue killed while it
    // waits before replacing the `stopAt`-th; the catalogues as they were before it.
    QMap<QString, QByteArray> killedBeforeReplacing(int stopAt)
    {
        changeAfterTheBackup();
        const QMap<QString, QByteArray> before = contents();
        QObject owner;
        kill(startRestore(stopAt, true, &owner));
        return before;
    }

    // What a start tells of a settled restore of the set.
    QString told(int message) const
    {
        return DizionMsg(message) + QStringLiteral("\n[") + set.join(QStringLiteral(", ")) + u']';
    }
    QString workFolder() const { return db::hostPath(sharedFolder + QStringLiteral("TEMP\\ARCHIVI.set.restore")); }
    QString journal() const { return workFolder() + QStringLiteral("/journal"); }

    QStringList set;
    QMap<QString, QByteArray> backup;
    QString finished, undone, journalStays;
};

} // namespace

// The other process: the restore the maintenance window runs with no file named.
TEST_F(StoppedRestoreTest, WorkstationRestoresEveryCatalogue)
{
    const int stopAt = qEnvironmentVariableIntValue("ZAVRO_RESTORE_STOP_AT");
    const bool pause = qEnvironmentVariableIntValue("ZAVRO_RESTORE_PAUSE") != 0;
    bool begun = false;
    int replacing = 0;
    try {
        restoreProgramCatalogueSet(installationCopySet(true), begun, [&](const QString &catalogue) {
            if (!begun || ++replacing != stopAt)
                return;
            std::cout << "STOPPING AT " << replacing << ' ' << catalogue.toStdString() << std::endl;
            if (pause) {
                // "fail": the restore fails there, and is undone
                std::string line;
                std::getline(std::cin, line);
                if (line == "fail")
                    throw std::runtime_error("The restore was stopped.");
            }
        });
    } catch (const std::exception &e) {
        std::cout << "NOT RESTORED: " << e.what() << std::endl;
        return;
    }
    std::cout << "RESTORED" << std::endl;
}

TEST_F(StoppedRestoreTest, ARestoreKilledWhileItReplacesTheCataloguesIsFinishedAtTheNextStart)
{
    struct Case {
        const char *when;
        int stopAt;
        bool pause;
    };
    const Case cases[] = {
        {"before the first catalogue is replaced", 1, true},
        {"while the second is replaced", 2, false},
        {"halfway, between two catalogues", 9, true},
        {"while the last is replaced, or just after", 16, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when);
        changeAfterTheBackup();
        const QMap<QString, QByteArray> before = contents();
        QStringList changed;
        for (const QString &catalogue : set)
            if (before[catalogue] != backup[catalogue])
                changed << catalogue;
        ASSERT_EQ(changed, (QStringList{"ANNI", "CLIENTI", "CONTAB", "DITTE"}));
        QObject owner;
        QProcess *restoring = startRestore(c.stopAt, c.pause, &owner);
        if (c.stopAt == 9) {
            // a start while the restore replaces the catalogues is refused and opens none
            const QStringList refused = start();
            ASSERT_EQ(refused.size(), 1) << refused.join(u'\n').toStdString();
            EXPECT_EQ(refused[0], QStringLiteral("Gli archivi sono in corso di ripristino dalle copie di sicurezza "
                                                 "(processo %1): avviare il programma quando il ripristino è "
                                                 "terminato.")
                                      .arg(restoring->processId()));
            EXPECT_FALSE(GLocale().DizionAperto);
        }
        const bool ended = kill(restoring);

        // killed after it ended (possible only when it did not wait), it has nothing to tell
        const QStringList boxes = start();
        EXPECT_EQ(boxes, ended ? QStringList() : QStringList{finished})
            << "the start did not tell the restore it finished";
        EXPECT_EQ(states(before, QStringLiteral("backup")), all(QStringLiteral("backup")));
        EXPECT_FALSE(QFileInfo::exists(workFolder()));
    }
}

TEST_F(StoppedRestoreTest, ARestoreKilledHalfwayWhoseCopiesAreGoneIsUndoneAtTheNextStart)
{
    const QMap<QString, QByteArray> before = killedBeforeReplacing(9);
    // a copy of the backups the journal names is gone: the restore cannot be finished
    const QStringList copies =
        QDir(workFolder() + QStringLiteral("/copies/DODERI/DITTE/DITTA001")).entryList({QStringLiteral("*.mdf")});
    ASSERT_FALSE(copies.isEmpty());
    ASSERT_TRUE(QFile::remove(workFolder() + QStringLiteral("/copies/DODERI/DITTE/DITTA001/") + copies.last()));

    EXPECT_EQ(start(), QStringList{undone}) << "the start did not tell the restore it undid";
    EXPECT_EQ(states(before, QStringLiteral("before")), all(QStringLiteral("before")));
    EXPECT_FALSE(QFileInfo::exists(workFolder()));
}

TEST_F(StoppedRestoreTest, TheInstallerFinishesARestoreKilledHalfwayBeforeItOpensACatalogue)
{
    const QMap<QString, QByteArray> before = killedBeforeReplacing(5);

    InstallOptions o;
    o.root = hostRoot();
    o.years = {2025, 2026};
    o.sourceDir = qEnvironmentVariable("ZAVRO_SOURCE_DIR");
    o.upgrade = true;
    QStringList changes;
    ASSERT_EQ(createInstallation(o, nullptr, &changes), QString());
    db::clearSessionPool();
    EXPECT_EQ(changes.filter(QStringLiteral("stopped halfway")),
              QStringList{QStringLiteral("A restore of the catalogues that had stopped halfway was completed: every "
                                         "catalogue listed now holds the data of the backup. [") +
                          set.join(QStringLiteral(", ")) + u']'});
    EXPECT_EQ(states(before, QStringLiteral("backup")), all(QStringLiteral("backup")));
    EXPECT_FALSE(QFileInfo::exists(workFolder()));
}

TEST_F(StoppedRestoreTest, ARestoreKilledAfterItDecidedToUndoIsUndoneAtTheNextStart)
{
    changeAfterTheBackup();
    const QMap<QString, QByteArray> before = contents();
    // it fails before the 9th catalogue: the 8 replaced are put back, the 8th kept waiting for
    // another connection's write; a changed one before it tells the putting back has begun
    const qsizetype changed = firstChanged(before, 0, 6);
    ASSERT_GE(changed, 0) << set.join(u' ').toStdString();
    QObject owner;
    QProcess *restoring = startRestore(9, true, &owner);
    {
        const QString held = fileOf(set[7]);
        db::SqliteFile writer(held, held, db::SqliteFile::Mode::ReadWrite);
        writer.exec(QStringLiteral("BEGIN IMMEDIATE"));
        restoring->write("fail\n");
        ASSERT_TRUE(restoring->waitForBytesWritten(30000));
        EXPECT_TRUE(waitForRows(fileOf(set[changed]), before[set[changed]]))
            << set[changed].toStdString() << " was not put back";
        // killed after it decided to undo, with every copy of the backups still there
        EXPECT_FALSE(kill(restoring));
        writer.exec(QStringLiteral("ROLLBACK"));
    }

    EXPECT_EQ(start(), QStringList{undone}) << "the start did not tell the restore it undid";
    EXPECT_EQ(states(before, QStringLiteral("before")), all(QStringLiteral("before")));
    EXPECT_FALSE(QFileInfo::exists(workFolder()));
}

TEST_F(StoppedRestoreTest, AStartThatCannotRemoveTheJournalOfTheRestoreItFinishedGoesNoFurther)
{
    const QMap<QString, QByteArray> before = killedBeforeReplacing(1);
    // While the start finishes the restore (its journal read), another connection keeps the
    // last catalogue waiting for its write, and a folder takes the journal's place meanwhile:
    // a journal that cannot be removed.
    const qsizetype changed = firstChanged(before, 0, set.size() - 2);
    ASSERT_GE(changed, 0) << set.join(u' ').toStdString();
    const QString changedFile = fileOf(set[changed]), lastFile = fileOf(set.last()), journalFile = journal();
    const QByteArray restored = backup[set[changed]];
    std::atomic<bool> held = false, swapped = false;
    std::thread other([&] {
        try {
            db::SqliteFile writer(lastFile, lastFile, db::SqliteFile::Mode::ReadWrite);
            writer.exec(QStringLiteral("BEGIN IMMEDIATE"));
            held = true;
            if (waitForRows(changedFile, restored))
                swapped =
                    QFile::rename(journalFile, journalFile + QStringLiteral(".aside")) && QDir().mkdir(journalFile);
            writer.exec(QStringLiteral("ROLLBACK"));
        } catch (const std::exception &e) {
            std::cerr << e.what() << std::endl;
        }
        held = true;
    });
    while (!held)
        QThread::msleep(10);
    const QStringList boxes = start(2);
    other.join();
    ASSERT_TRUE(swapped) << "the journal was not put aside while the start finished the restore";

    // the restore is finished, told, and the start goes no further while the journal is there
    EXPECT_EQ(boxes, (QStringList{finished, journalStays.arg(QDir::toNativeSeparators(journalFile))}));
    EXPECT_FALSE(GLocale().DizionAperto);
    EXPECT_EQ(states(before, QStringLiteral("backup")), all(QStringLiteral("backup")));
    EXPECT_TRUE(QFileInfo::exists(workFolder() + QStringLiteral("/copies")));

    // removed, the next start goes on without a word and the restore is not settled again
    ASSERT_TRUE(QDir().rmdir(journalFile));
    EXPECT_EQ(start(0), QStringList());
    EXPECT_FALSE(QFileInfo::exists(workFolder()));
}

TEST_F(StoppedRestoreTest, ARestoreThatCannotRemoveItsJournalSaysSo)
{
    changeAfterTheBackup();
    QObject owner;
    QProcess *restoring = startRestore(9, true, &owner);
    // a folder takes the journal's place while the restore replaces the catalogues
    ASSERT_TRUE(QFile::rename(journal(), journal() + QStringLiteral(".aside")));
    ASSERT_TRUE(QDir().mkdir(journal()));
    restoring->write("\n");
    ASSERT_TRUE(restoring->waitForFinished(60000));
    const QStringList told = QString::fromUtf8(restoring->readAllStandardOutput())
                                 .split(u'\n')
                                 .filter(QRegularExpression(QStringLiteral("^(NOT )?RESTORED")));
    EXPECT_EQ(told, QStringList{QStringLiteral("NOT RESTORED: Every database was restored, but the journal \"%1\" of "
                                               "the restore cannot be removed: no database is opened or changed "
                                               "until it is removed.")
                                    .arg(QDir::toNativeSeparators(journal()))});
}
