// The further administration routines, on both engines: copying a catalogue under another
// name through its backup file, copying one to another installation's server, dropping one
// after its backup.

#include "core/CatalogueBackups.h"
#include "core/CatalogueServerCopy.h"
#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/MaintenanceServices.h"
#include "core/Messages.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace
{

// Copies and drops whole catalogues of an installed test company and then reads the rows back to
// see which contents ended up where. Set-up puts ROSSI into the first company's CLIENTI and ALTRA
// into the second company's CLIENTI002, so one name tells the two apart. The routines answer 0 or
// -1, hand values back through their arguments, and show failures in boxes that TestPrompt
// records. Several arguments are both input and output, which is why the tests set them again
// between calls.
class MaintenanceCopiesTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so this
        // one has to look for it and stop as well.
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        ASSERT_EQ(DizionAC(1), 0);
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        // Company 2 has to be installed before the insert into CLIENTI002 below, which needs that
        // catalogue and its tbTess.
        installCompany(2, QStringLiteral("SECONDA SRL"), {2026});
        cards(QStringLiteral("CLIENTI"))->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('ROSSI')"));
        cards(QStringLiteral("CLIENTI002"))
            ->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('ALTRA')"));
    }

    // Goes from the catalogue's name to its stored file, and from there to a connection string and
    // a pooled session, so the tests can name catalogues without knowing their folders.
    std::shared_ptr<db::Session> cards(const QString &catalogue)
    {
        return db::pooledSession(connectionStringFor(programCatalogueTarget(catalogue).storedFile));
    }

    QStringList names(const QString &catalogue)
    {
        // One column is selected, so every cell is one row; ordering by SQZ gives the lists a
        // fixed order to compare.
        const db::QueryResult r =
            cards(catalogue)->execute(QStringLiteral("SELECT NOMINATIVO FROM tbTess ORDER BY SQZ"));
        QStringList out;
        for (const QVariant &v : r.cells)
            out << v.toString();
        return out;
    }

    bool backupExists(const QString &catalogue) { return QFileInfo(db::hostPath(backupFileOf(catalogue))).isFile(); }
};

} // namespace

TEST_F(MaintenanceCopiesTest, ACatalogueIsCopiedUnderAnotherNameThroughItsBackup)
{
    ui::TestPrompt prompt;
    QString source = QStringLiteral("CLIENTI");
    // Both safety and mode are changed by CopiaDBs: in the full copy below safety goes in as -1
    // and comes back as 0, and the empty mode comes back as the target's name.
    short safety = -1;
    QString mode = QStringLiteral("*");
    // the backup alone: the file stays, the target is untouched
    EXPECT_EQ(CopiaDBs(source, QStringLiteral("CLIENTI002"), QString(), QString(), safety, mode), 0);
    EXPECT_TRUE(backupExists(QStringLiteral("CLIENTI")));
    EXPECT_EQ(names(QStringLiteral("CLIENTI002")), QStringList{QStringLiteral("ALTRA")});

    safety = -1;
    mode.clear();
    EXPECT_EQ(CopiaDBs(source, QStringLiteral("CLIENTI002"), stored(QStringLiteral("DITTE\\DITTA002\\")),
                       QStringLiteral("CLIENTI"), safety, mode),
              0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(mode, QStringLiteral("CLIENTI002"));
    EXPECT_EQ(safety, 0);
    // ROSSI alone, without ALTRA: the target's contents are replaced, not added to. The source
    // keeps its row, and neither catalogue leaves a backup file behind, unlike the "*" mode above.
    EXPECT_EQ(names(QStringLiteral("CLIENTI002")), QStringList{QStringLiteral("ROSSI")});
    EXPECT_EQ(names(QStringLiteral("CLIENTI")), QStringList{QStringLiteral("ROSSI")});
    EXPECT_FALSE(backupExists(QStringLiteral("CLIENTI")));
    EXPECT_FALSE(backupExists(QStringLiteral("CLIENTI002")));
}

TEST_F(MaintenanceCopiesTest, ACopyIntoAnotherFolderOrFromAMissingCatalogueIsRefused)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // Company 3 was not installed, so this source does not exist. The message names the target,
    // CLIENTI002, and not the missing source.
    QString source = QStringLiteral("CLIENTI003");
    short safety = 0;
    QString mode;
    EXPECT_EQ(CopiaDBs(source, QStringLiteral("CLIENTI002"), QString(), QString(), safety, mode), -1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(581) + QStringLiteral("\r\n[CLIENTI002]")});

    prompt.clear();
    prompt.answer(ui::vbOK);
    source = QStringLiteral("CLIENTI");
    mode.clear();
    EXPECT_EQ(
        CopiaDBs(source, QStringLiteral("CLIENTI002"), stored(QStringLiteral("ALTRO\\")), QString(), safety, mode), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("cannot be placed in the folder")))
        << prompt.log()[0].text.toStdString();
    EXPECT_EQ(names(QStringLiteral("CLIENTI002")), QStringList{QStringLiteral("ALTRA")});
}

TEST_F(MaintenanceCopiesTest, ACatalogueIsDroppedAfterItsBackup)
{
    ui::TestPrompt prompt;
    QString cs;
    QString name = QStringLiteral("CLIENTI");
    short force = 0;
    // The folder decides which company is meant: the plain name CLIENTI together with DITTA002 is
    // handed back as CLIENTI002, and that is the catalogue dropped.
    const QString file = stored(QStringLiteral("DITTE\\DITTA002\\CLIENTI.mdf"));
    EXPECT_EQ(CancellaDBs(cs, name, file, force), 0);
    EXPECT_EQ(name, QStringLiteral("CLIENTI002"));
    EXPECT_FALSE(db::catalogueExists(programCatalogueTarget(QStringLiteral("CLIENTI002"))));
    EXPECT_TRUE(backupExists(QStringLiteral("CLIENTI002")));
    // a catalogue no longer there, and no file of it that opens: its opening says why, and
    // nothing is dropped
    name = QStringLiteral("CLIENTI");
    prompt.answer(ui::vbOK);
    EXPECT_EQ(CancellaDBs(cs, name, file, force), -1);
    EXPECT_EQ(force, 0);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Cannot open database \"CLIENTI002\"")))
        << prompt.describe().toStdString();
    prompt.clear();
    if (!onPostgres()) {
        // a file of it that the installation does not keep in its place: opened, then dropped
        // in forcing mode after its own backup
        const QString archived = stored(QStringLiteral("ARCHIVIO\\DITTA002\\CLIENTI.mdf"));
        // QFile::copy creates no folders, so the archive's folder has to exist first.
        QDir().mkpath(QFileInfo(db::hostPath(archived)).path());
        ASSERT_TRUE(QFile::copy(db::hostPath(backupFileOf(QStringLiteral("CLIENTI002"))), db::hostPath(archived)));
        // With the earlier backup gone, the restore at the end can succeed only from the backup
        // that the forced drop makes itself.
        ASSERT_TRUE(QFile::remove(db::hostPath(backupFileOf(QStringLiteral("CLIENTI002")))));
        name = QStringLiteral("CLIENTI");
        EXPECT_EQ(CancellaDBs(cs, name, archived, force), 0);
        // The routine sets force to -1 itself when it goes over to forcing mode; the failed call
        // above left it at 0.
        EXPECT_EQ(force, -1);
        EXPECT_FALSE(QFileInfo::exists(db::hostPath(archived)));
        EXPECT_FALSE(db::catalogueExists(programCatalogueTarget(QStringLiteral("CLIENTI002"))));
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    }
    // the backup brings it back
    restoreProgramCatalogue(QStringLiteral("CLIENTI002"));
    EXPECT_EQ(names(QStringLiteral("CLIENTI002")), QStringList{QStringLiteral("ALTRA")});
    // The first company's catalogue was untouched throughout, although its plain name was the one
    // passed in.
    EXPECT_EQ(names(QStringLiteral("CLIENTI")), QStringList{QStringLiteral("ROSSI")});
}

// A catalogue copied to another installation's server: its backup here, the file in the other
// installation's shared folder, and the catalogue restored there under its name, with this
// installation's rows, the same rows still here.
TEST_F(MaintenanceCopiesTest, ACatalogueIsCopiedToAnotherServer)
{
    ui::TestPrompt prompt;
    // the other installation: its server (another database on the server engine) and a
    // catalogue of it to connect to
    const QString otherDatabase = QStringLiteral("zavro_other_%1").arg(QCoreApplication::applicationPid());
    // On PostgreSQL the other server is a database of its own; on the embedded engine the
    // D:\SERVER2 folder is what sets the two installations apart.
    const QString otherServer = onPostgres() ? QStringLiteral("pg:dbname=") + otherDatabase : QStringLiteral("(local)");
    if (onPostgres())
        db::createPostgresDatabase(QStringLiteral("pg:dbname=postgres"), otherDatabase);
    // Runs on every way out, a failed ASSERT included. The pool is emptied first, because
    // PostgreSQL refuses to drop a database that still has sessions. The connections declared
    // further down are destroyed before this guard runs.
    const auto dropOther = qScopeGuard([&] {
        db::clearSessionPool();
        if (onPostgres())
            db::dropPostgresDatabase(QStringLiteral("pg:dbname=postgres"), otherDatabase);
    });
    const auto connectionTo = [&](const QString &catalogue, const QString &file) {
        return QStringLiteral("Provider=SQLNCLI10.1;Data Source=") + otherServer +
               QStringLiteral(";Initial File Name=") + file + QStringLiteral(";Initial Catalog=") + catalogue;
    };
    db::createCatalogue(
        db::targetOf(connectionTo(QStringLiteral("DITTE"), QStringLiteral("D:\\SERVER2\\ALTRO\\DITTE.mdf"))));
    db::Connection server;
    server.Open(connectionTo(QStringLiteral("DITTE"), QStringLiteral("D:\\SERVER2\\ALTRO\\DITTE.mdf")));

    EXPECT_EQ(CopiaDBsSS(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTI"), server,
                         QStringLiteral("D:\\SERVER2\\CONDIVISA"), QStringLiteral("D:\\SERVER2\\DITTE\\DITTA001\\"), 0,
                         0, 0),
              0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    // The file sent across stays in the TEMP folder below the other installation's shared folder;
    // the folder was passed without a closing backslash.
    EXPECT_TRUE(QFileInfo::exists(db::hostPath(QStringLiteral("D:\\SERVER2\\CONDIVISA\\TEMP\\CLIENTI.bak"))));
    const db::QueryResult copied =
        db::pooledSession(
            connectionTo(QStringLiteral("CLIENTI"), QStringLiteral("D:\\SERVER2\\DITTE\\DITTA001\\CLIENTI.mdf")))
            ->execute(QStringLiteral("SELECT NOMINATIVO FROM tbTess ORDER BY SQZ"));
    ASSERT_EQ(copied.rowCount, 1);
    EXPECT_EQ(copied.cells.value(0).toString(), QStringLiteral("ROSSI"));
    EXPECT_EQ(names(QStringLiteral("CLIENTI")), QStringList{QStringLiteral("ROSSI")});

    // again, in the mode that first ends the other connections to the target: replaced whole
    cards(QStringLiteral("CLIENTI"))->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('BIANCHI')"));
    EXPECT_EQ(CopiaDBsSS(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTI"), server,
                         QStringLiteral("D:\\SERVER2\\CONDIVISA"), QStringLiteral("D:\\SERVER2\\DITTE\\DITTA001\\"), 0,
                         1, 0),
              0);
    // Forces the count below onto a new session instead of one pooled before the catalogue was
    // replaced.
    db::clearSessionPool();
    const db::QueryResult again =
        db::pooledSession(
            connectionTo(QStringLiteral("CLIENTI"), QStringLiteral("D:\\SERVER2\\DITTE\\DITTA001\\CLIENTI.mdf")))
            ->execute(QStringLiteral("SELECT COUNT(*) FROM tbTess"));
    EXPECT_EQ(again.cells.value(0).toInt(), 2);
    server.Close();

    // without a connection to the other server: the step named, nothing copied
    prompt.answer(ui::vbOK);
    // Never opened, so the routine must fail on the connection itself and name its step in the
    // box.
    db::Connection closed;
    EXPECT_EQ(CopiaDBsSS(QStringLiteral("CLIENTI"), QStringLiteral("CLIENTI"), closed,
                         QStringLiteral("D:\\SERVER2\\CONDIVISA"), QStringLiteral("D:\\SERVER2\\DITTE\\DITTA001\\"), 0,
                         0, 0),
              -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("CopiaDBsSS"))) << prompt.describe().toStdString();
}
