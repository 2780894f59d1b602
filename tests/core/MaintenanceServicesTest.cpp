// The maintenance services on whole catalogues, on both engines: making a company database
// available or telling whether it exists, one statement under an exclusive table lock that
// refuses while another connection holds a lock on the table, checking a catalogue without
// changing it, compacting and renumbering identities, telling whether another workstation
// uses a catalogue or ending the program's other connections to it, letting catalogues go.

#include "core/MaintenanceServices.h"
#include "core/DataAccess.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueConnections.h"
#include "platform/db/CatalogueMaintenance.h"
#include "platform/db/CatalogueNames.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgAdminConnection.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/CatalogueHolder.h"
#include "support/InstallationFixture.h"

#include <QFile>
#include <QSysInfo>

namespace
{

// Runs the maintenance services on a freshly installed company and checks their return value, the
// names they hand back, the boxes they show and the rows left afterwards. Each fixture test starts
// with ROSSI and BIANCHI in tbTess of CLIENTI, read back through names(). Where a catalogue has to
// be busy, a second session, a second connection or another process holds it. The two engines
// differ in what they can create, lock or end, so several tests branch on onPostgres().
class MaintenanceServicesTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // The base SetUp may have skipped or failed without ending this function; going on would
        // insert into an installation that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        // Several services need the connection this opens: after DizionAC(0), ConnettiDBs refuses
        // to work. Expected texts are also taken from DizionMsg.
        ASSERT_EQ(DizionAC(1), 0);
        auto s = session();
        // the loyalty cards' table of the installation
        s->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('ROSSI')"));
        s->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('BIANCHI')"));
    }

    QString companyFolder() const { return stored(QStringLiteral("DITTE\\DITTA001\\")); }
    QString clientiFile() const { return companyFolder() + QStringLiteral("CLIENTI.mdf"); }
    // Comes from the pool. A test that needs a rival for a lock opens its own session with
    // openSession instead, so that the two are separate connections.
    std::shared_ptr<db::Session> session() { return db::pooledSession(connectionStringFor(clientiFile())); }

    // The catalogue's connection string as another login names itself in it.
    QString clientiAs(const QString &application) const
    {
        db::ConnectionString cs = db::ConnectionString::parse(connectionStringFor(clientiFile()));
        // The services recognise who is connected by this name, written as user@workstation.
        cs.set(QStringLiteral("Application Name"), application);
        return cs.toString();
    }

    QStringList names()
    {
        const db::QueryResult r = session()->execute(QStringLiteral("SELECT NOMINATIVO FROM tbTess ORDER BY SQZ"));
        QStringList out;
        for (const QVariant &v : r.cells)
            out << v.toString();
        return out;
    }

    // The parameters are bound in order, new name first and ROSSI second. Once it has succeeded no
    // row is called ROSSI any more, so a second call in the same test would change nothing.
    int rename(const QString &newName, short exclusive = -1)
    {
        return BloccaTbDBs(QStringLiteral("CLIENTI"), companyFolder(), QStringLiteral("tbTess"), exclusive,
                           QStringLiteral("UPDATE tbTess SET NOMINATIVO = ? WHERE NOMINATIVO = ?"),
                           {newName, QStringLiteral("ROSSI")});
    }

    // The file's bytes, its write-ahead log emptied into it first.
    QByteArray clientiBytes()
    {
        db::clearSessionPool();
        QFile f(db::hostPath(clientiFile()));
        // An unreadable file gives an empty array, so the caller checks the size before it uses
        // the bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// The body of a second process: CatalogueHolder is given this test by name and keeps the catalogue
// open from there. In an ordinary run nothing asks for that and the test skips itself. Renaming it
// means changing the string in ForcingEndsTheProgramsOtherConnectionsOrNamesThem too.
TEST(MaintenanceHolderChild, KeepsTheCatalogueOpen)
{
    if (!holdCatalogueWhenAsked())
        GTEST_SKIP() << "run by the tests that need another process of the program";
}

TEST_F(MaintenanceServicesTest, CatalogueIsCheckedOrMadeAvailable)
{
    ConnectionPtr command;
    // The prefix selects the service. "-" asks whether the catalogue exists: a "+" in the name
    // handed back means yes, and no connection is opened for the caller.
    QString name = QStringLiteral("-CLIENTI");
    EXPECT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("CLIENTI"), command, 0), 0);
    EXPECT_EQ(name, QStringLiteral("+CLIENTI"));
    EXPECT_FALSE(command);

    // "*" makes the catalogue available and hands back an open connection to it, here with the two
    // rows from SetUp.
    name = QStringLiteral("*CLIENTI");
    ASSERT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("CLIENTI"), command, 0), 0);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->catalogue(), QStringLiteral("CLIENTI"));
    EXPECT_EQ(command->session()->execute(QStringLiteral("SELECT COUNT(*) FROM tbTess")).cells[0].toInt(), 2);

    // without a prefix the catalogue must exist and open; no connection is handed back
    ConnectionPtr none;
    name = QStringLiteral("CLIENTI");
    EXPECT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("CLIENTI"), none, 0), 0);
    EXPECT_EQ(name, QStringLiteral("CLIENTI"));
    EXPECT_FALSE(none);
}

TEST_F(MaintenanceServicesTest, AnotherCompanysCatalogueIsNamedWithItsCode)
{
    installCompany(2, QStringLiteral("SECONDA SRL"), {2026});
    const QString second = stored(QStringLiteral("DITTE\\DITTA002\\"));
    const QString third = stored(QStringLiteral("DITTE\\DITTA003\\"));
    ConnectionPtr command;
    // The code comes from the folder, not from the name passed in: CLIENTI in DITTA002 becomes
    // CLIENTI002. DITTE gets no code even there.
    struct Case {
        QString name;
        QString path;
        QString handedBack;
    };
    // Company 3 is not installed, so its name comes back without the "+". The result is still 0,
    // because with "-" a missing catalogue is an answer and not a failure.
    for (const Case &c :
         {Case{QStringLiteral("-CLIENTI"), second + QStringLiteral("CLIENTI"), QStringLiteral("+CLIENTI002")},
          Case{QStringLiteral("-ANNI"), second + QStringLiteral("ANNI"), QStringLiteral("+ANNI002")},
          Case{QStringLiteral("-CLIENTI"), third + QStringLiteral("CLIENTI"), QStringLiteral("CLIENTI003")},
          Case{QStringLiteral("-DITTE"), second + QStringLiteral("DITTE"), QStringLiteral("+DITTE")}}) {
        QString name = c.name;
        EXPECT_EQ(ConnettiDBs(name, c.path, command, 0), 0) << c.path.toStdString();
        EXPECT_EQ(name, c.handedBack);
        EXPECT_FALSE(command);
    }
}

TEST_F(MaintenanceServicesTest, MissingCatalogueOnEachEngine)
{
    const QString third = stored(QStringLiteral("DITTE\\DITTA003\\"));
    ConnectionPtr command;
    ui::TestPrompt prompt;
    // without a prefix a missing catalogue is a failure: the error box, or silence when quiet
    for (const short quiet : {short(0), short(-1)}) {
        prompt.clear();
        // An answer is prepared only when a box is expected; the quiet round must leave the log
        // empty. The result is -1 in both rounds.
        if (quiet == 0)
            prompt.answer(ui::vbOK);
        QString name = QStringLiteral("CLIENTI");
        EXPECT_EQ(ConnettiDBs(name, third + QStringLiteral("CLIENTI"), command, quiet), -1);
        ASSERT_EQ(prompt.log().size(), quiet == 0 ? 1 : 0);
        if (quiet == 0) {
            EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. S10-ConnettiDBs() - CLIENTI003")))
                << prompt.log()[0].text.toStdString();
        }
        EXPECT_FALSE(command);
    }
    prompt.clear();
    QString name = QStringLiteral("*CLIENTI");
    if (onPostgres()) {
        // the server makes the catalogue available as an empty schema
        EXPECT_EQ(ConnettiDBs(name, third + QStringLiteral("CLIENTI"), command, 0), 0);
        ASSERT_TRUE(command);
        // Asking with "-" confirms that the "*" call really left a catalogue behind: the name
        // comes back with a "+".
        name = QStringLiteral("-CLIENTI");
        EXPECT_EQ(ConnettiDBs(name, third + QStringLiteral("CLIENTI"), command, 0), 0);
        EXPECT_EQ(name, QStringLiteral("+CLIENTI003"));
        return;
    }
    // the embedded engine has no file to make available
    EXPECT_EQ(ConnettiDBs(name, third + QStringLiteral("CLIENTI"), command, -1), -1);
    EXPECT_FALSE(command);
}

TEST_F(MaintenanceServicesTest, NamesOutsideTheProgramsCataloguesAreRefused)
{
    ConnectionPtr command;
    ui::TestPrompt prompt;
    // A name the program does not know, a path in place of a name, and CLIENTI with the code of
    // company 1, whose catalogues go by the plain name.
    for (const QString &bad :
         {QStringLiteral("*NUOVO"), QStringLiteral("*..\\CLIENTI"), QStringLiteral("*CLIENTI001")}) {
        prompt.clear();
        prompt.answer(ui::vbOK);
        QString name = bad;
        // mid(1) takes the "*" off, so the path ends in the same bad name as the first argument.
        EXPECT_EQ(ConnettiDBs(name, companyFolder() + bad.mid(1), command, 0), -1) << bad.toStdString();
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("is not a database of the program")))
            << prompt.log()[0].text.toStdString();
        EXPECT_FALSE(command);
    }
    if (onPostgres()) {
        // Asks the server itself, past the program's own functions, that the refused name left no
        // schema. The name is in lower case because PostgreSQL folds unquoted names that way.
        db::PgAdminConnection server(dataSource());
        EXPECT_TRUE(server.query(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = 'nuovo'")).isEmpty());
    }
}

TEST_F(MaintenanceServicesTest, NothingHappensWithoutAnActiveConnection)
{
    DizionAC(0);
    // The country decides the language of the refusal, which is compared with a literal English
    // text since the dictionary's connection has just been closed.
    GLocale().Iso = QStringLiteral("US");
    ConnectionPtr command;
    QString name = QStringLiteral("*CLIENTI");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(ConnettiDBs(name, companyFolder() + QStringLiteral("CLIENTI"), command, 0), -1);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Operation denied: no active connection!")});
    EXPECT_FALSE(command);
}

TEST_F(MaintenanceServicesTest, StatementRunsAndCommitsUnderTheTableLock)
{
    ui::TestPrompt prompt;
    EXPECT_EQ(rename(QStringLiteral("ROSSI & C.")), 0);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ROSSI & C."), QStringLiteral("BIANCHI")}));
    // The rename above used the default -1 for the lock; this one passes 0, so both modes are seen
    // to commit.
    EXPECT_EQ(BloccaTbDBs(QStringLiteral("CLIENTI"), companyFolder(), QStringLiteral("tbTess"), 0,
                          QStringLiteral("DELETE FROM tbTess WHERE NOMINATIVO = ?"), {QStringLiteral("BIANCHI")}),
              0);
    EXPECT_EQ(names(), QStringList{QStringLiteral("ROSSI & C.")});
}

TEST_F(MaintenanceServicesTest, AnotherConnectionsLockRefusesWithMessage136)
{
    auto holder = db::openSession(db::targetOf(connectionStringFor(clientiFile())));
    holder->begin();
    // The open transaction touches BIANCHI, while rename() changes ROSSI. The refusal therefore
    // comes from the lock on the table and not from two writers on one row.
    holder->execute(QStringLiteral("UPDATE tbTess SET NOMINATIVO = 'VERDI' WHERE NOMINATIVO = 'BIANCHI'"));

    ui::TestPrompt prompt;
    for (const short exclusive : {short(-1), short(0)}) {
        prompt.clear();
        prompt.answer(ui::vbOK);
        EXPECT_EQ(rename(QStringLiteral("NERI"), exclusive), -1) << exclusive;
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_EQ(prompt.log()[0].text, DizionMsg(136) + QStringLiteral("\r\n\r\n[CLIENTI - tbTess]"));
        EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);
    }
    // Undoes VERDI and frees the table: the names are as before, and the same rename then goes
    // through.
    holder->rollback();
    holder.reset();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ROSSI"), QStringLiteral("BIANCHI")}));

    prompt.clear();
    EXPECT_EQ(rename(QStringLiteral("NERI")), 0);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("NERI"), QStringLiteral("BIANCHI")}));
}

TEST_F(MaintenanceServicesTest, FailedStatementRollsBackWithItsStep)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // tbTess has no column NESSUNA, so the lock is obtained and the statement itself fails; the
    // box names that step.
    EXPECT_EQ(BloccaTbDBs(QStringLiteral("CLIENTI"), companyFolder(), QStringLiteral("tbTess"), -1,
                          QStringLiteral("UPDATE tbTess SET NESSUNA = 1"), {}),
              -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith(
        QStringLiteral("Sect. S10-BloccaTbDBs() - Running statement ...\r\n[CLIENTI.tbTess]")))
        << prompt.log()[0].text.toStdString();
    // the table is free again afterwards
    prompt.clear();
    // Would be refused with message 136 if the failed call had kept its lock or left its
    // transaction open.
    EXPECT_EQ(rename(QStringLiteral("NERI")), 0);
    EXPECT_EQ(names().first(), QStringLiteral("NERI"));
}

TEST_F(MaintenanceServicesTest, SoundCataloguesPassTheCheckUnchanged)
{
    ui::TestPrompt prompt;
    EXPECT_EQ(SistemaDBs(QStringLiteral("CLIENTI"), companyFolder()), 0);
    // with no name, every catalogue of the program in the company and the shared ones
    EXPECT_EQ(SistemaDBs(QString(), companyFolder()), 0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ROSSI"), QStringLiteral("BIANCHI")}));
}

TEST_F(MaintenanceServicesTest, DamagedFileIsReportedAndLeftAsItIs)
{
    if (onPostgres())
        GTEST_SKIP() << "the server keeps its tables' files to itself";
    // a page in the middle of the file overwritten: its tables no longer read whole
    QByteArray bytes = clientiBytes();
    // The bytes overwritten below are 32768 to 36863; a file of more than 16 * 4096 bytes surely
    // contains them, with intact pages before and after.
    ASSERT_GT(bytes.size(), 16 * 4096);
    for (int i = 8 * 4096; i < 9 * 4096; ++i)
        bytes[i] = char(0xA5);
    {
        // The block closes the file, so the damaged bytes are on disk before SistemaDBs opens it.
        QFile f(db::hostPath(clientiFile()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // The name is passed in lower case, while the message shows it as CLIENTI.
    EXPECT_EQ(SistemaDBs(QStringLiteral("clienti"), companyFolder()), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    const QString text = prompt.log()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("The database CLIENTI is damaged; it has not been changed:")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Sect. (S10-SistemaDBs) Find corrupt or suspect databases ... [CLIENTI]")))
        << text.toStdString();
    QFile f(db::hostPath(clientiFile()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a failure prints the sentence and not two whole files.
    EXPECT_TRUE(f.readAll() == bytes) << "the damaged file was written";

    // nor is it made writable or "repaired": message 227 with the state
    prompt.clear();
    prompt.answer(ui::vbOK);
    QString name = QStringLiteral("CLIENTI");
    EXPECT_EQ(ReadWriteDBs(name, companyFolder()), -1);
    EXPECT_EQ(prompt.texts(),
              QStringList{DizionMsg(227) + u' ' + companyFolder() + QStringLiteral("!\r\n[ReadWriteDBs()->Suspect]")});
}

TEST_F(MaintenanceServicesTest, CompactingAMissingCatalogueFailsWithMessage581)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // The connection string is valid and points to company 1, but the file argument decides: it
    // lies in DITTA003, so the name becomes CLIENTI003 and the call fails on that.
    QString cs = connectionStringFor(clientiFile());
    QString name = QStringLiteral("CLIENTI");
    EXPECT_EQ(CompattaDBs(cs, name, stored(QStringLiteral("DITTE\\DITTA003\\CLIENTI.mdf")), 0), -1);
    EXPECT_EQ(name, QStringLiteral("CLIENTI003"));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(581) + QStringLiteral("\r\n[CLIENTI003]")});
}

TEST_F(MaintenanceServicesTest, IdentityCountersAreSetAgainByMode)
{
    // before each mode: the cards hold rows 1 and 2 and gave 5 identities; the suppliers'
    // branches are empty and gave 3
    struct Case {
        short mode;
        qint64 cardsNext;
        qint64 emptyNext;
    };
    const db::SessionTarget clienti = db::targetOf(connectionStringFor(clientiFile()));
    // Mode 0 leaves both counters alone (6 and 4). Mode 1 sets back the empty table only (6 and
    // 1). Mode 2 also moves a filled table to one past its highest row, so the cards go on at 3
    // after rows 1 and 2.
    for (const Case &c : {Case{0, 6, 4}, Case{1, 6, 1}, Case{2, 3, 1}}) {
        SCOPED_TRACE(c.mode);
        // Brings both tables back to the same start for every round: next 3 for the cards and 1
        // for the branches. Three inserts then use 3 to 5 and 1 to 3.
        db::reseedIdentities(clienti, db::IdentityReseed::AllTables);
        auto s = session();
        for (int i = 0; i < 3; ++i) {
            s->execute(QStringLiteral("INSERT INTO tbTess (NOMINATIVO) VALUES ('TEMP')"));
            s->execute(QStringLiteral("INSERT INTO tbSediF (NOMINATIVO) VALUES ('TEMP')"));
        }
        // Deleting rows does not give their numbers back, so the next ones stay 6 and 4, as the
        // two ASSERTs confirm before the mode is tried.
        s->execute(QStringLiteral("DELETE FROM tbTess WHERE NOMINATIVO = 'TEMP'"));
        s->execute(QStringLiteral("DELETE FROM tbSediF"));
        ASSERT_EQ(db::nextIdentity(*s, QStringLiteral("tbTess")), 6);
        ASSERT_EQ(db::nextIdentity(*s, QStringLiteral("tbSediF")), 4);
        // Lets go of this test's own session before the compaction, which stops at tables that
        // another connection holds.
        s.reset();

        ui::TestPrompt prompt;
        QString cs = connectionStringFor(clientiFile());
        QString name = QStringLiteral("CLIENTI");
        EXPECT_EQ(CompattaDBs(cs, name, clientiFile(), c.mode), 0);
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
        auto after = session();
        EXPECT_EQ(db::nextIdentity(*after, QStringLiteral("tbTess")), c.cardsNext);
        EXPECT_EQ(db::nextIdentity(*after, QStringLiteral("tbSediF")), c.emptyNext);
    }
    // Renumbering moves the counters, never the rows: both names survive all three modes.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ROSSI"), QStringLiteral("BIANCHI")}));
}

TEST_F(MaintenanceServicesTest, CompactingStopsAtATableAnotherConnectionHolds)
{
    auto holder = db::openSession(db::targetOf(connectionStringFor(clientiFile())));
    holder->begin();
    // An uncommitted change to one row is enough to make the compaction stop.
    holder->execute(QStringLiteral("UPDATE tbTess SET NOMINATIVO = 'VERDI' WHERE NOMINATIVO = 'BIANCHI'"));

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    QString cs = connectionStringFor(clientiFile());
    QString name = QStringLiteral("CLIENTI");
    EXPECT_EQ(CompattaDBs(cs, name, clientiFile(), 0), -1);
    // the embedded engine rewrites the whole file: the catalogue is what is busy
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(136) + (onPostgres() ? QStringLiteral("\r\n[CLIENTI-tbtess]")
                                                                         : QStringLiteral("\r\n[CLIENTI]"))});
    holder->rollback();
    holder.reset();
    prompt.clear();
    // The same arguments succeed once the lock is gone; the name needs no reset, since company 1
    // has no code to add.
    EXPECT_EQ(CompattaDBs(cs, name, clientiFile(), 0), 0);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ROSSI"), QStringLiteral("BIANCHI")}));
}

TEST_F(MaintenanceServicesTest, OnlyAnotherWorkstationsConnectionCounts)
{
    struct Case {
        QString application;
        int result;
    };
    const QString thisHost = QSysInfo::machineHostName();
    // The part after the @ is what counts: BIANCHI on this machine does not make the catalogue
    // busy, ROSSI on ALTROPC does.
    for (const Case &c : {Case{QStringLiteral("BIANCHI@") + thisHost, 0}, Case{QStringLiteral("ROSSI@ALTROPC"), -1}}) {
        SCOPED_TRACE(c.application.toStdString());
        // Declared inside the loop, so the connection of one round is gone before the next begins.
        db::Connection other;
        other.Open(clientiAs(c.application));
        other.Execute(QStringLiteral("SELECT COUNT(*) FROM tbTess"));
        ui::TestPrompt prompt;
        QString name = QStringLiteral("CLIENTI");
        EXPECT_EQ(BloccaDBs(name, companyFolder(), 0), c.result);
        // another catalogue is not in use because this one is
        name = QStringLiteral("ANNI");
        // Must be 0 in the second round too, when ALTROPC is connected to CLIENTI.
        EXPECT_EQ(BloccaDBs(name, companyFolder(), 0), 0);
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    }
}

TEST_F(MaintenanceServicesTest, ForcingEndsTheProgramsOtherConnectionsOrNamesThem)
{
    // Starts the holder test above in another process, connected under a foreign workstation's
    // name. A real second process is needed, because ending or naming connections goes by process
    // id.
    CatalogueHolder holder(QStringLiteral("MaintenanceHolderChild.KeepsTheCatalogueOpen"),
                           clientiAs(QStringLiteral("ROSSI@ALTROPC")), hostRoot(),
                           QStringLiteral("SELECT COUNT(*) FROM tbTess"));
    ASSERT_TRUE(holder.open());
    ui::TestPrompt prompt;
    QString name = QStringLiteral("CLIENTI");
    const db::SessionTarget target = db::targetOf(connectionStringFor(clientiFile()));
    if (onPostgres()) {
        // another application's connection is never ended
        db::PgAdminConnection foreign(dataSource());
        EXPECT_EQ(BloccaDBs(name, companyFolder(), -1), 0);
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
        for (const db::CatalogueConnection &c : db::catalogueConnections(target))
            EXPECT_NE(c.process, holder.pid()) << "the other process still holds the catalogue";
        EXPECT_EQ(foreign.query(QStringLiteral("SELECT 1")).size(), 1);
        name = QStringLiteral("CLIENTI");
        // Without forcing, a connection from ALTROPC would give -1; 0 confirms that it is gone.
        EXPECT_EQ(BloccaDBs(name, companyFolder(), 0), 0);
        return;
    }
    // the embedded engine cannot end another process's connection: it is named
    prompt.answer(ui::vbOK);
    // The box lists who is in the way as login and process id, so the expected text is built from
    // the child's actual pid.
    EXPECT_EQ(BloccaDBs(name, companyFolder(), -1), -1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(136) + QStringLiteral(" [SINGLE_USER ... CLIENTI]!\r\n") +
                                          QStringLiteral("ROSSI@ALTROPC (%1)").arg(holder.pid())});
}

TEST_F(MaintenanceServicesTest, ForcingAMissingCatalogueShowsMessages581And751)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    QString name = QStringLiteral("CLIENTI");
    const QString third = stored(QStringLiteral("DITTE\\DITTA003\\"));
    // The message carries the folder with the coded name CLIENTI003, although the plain name was
    // passed.
    EXPECT_EQ(BloccaDBs(name, third, -1), -1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(581) + QStringLiteral("!\r\n[") + third +
                                          QStringLiteral("CLIENTI003]\r\n\r\n") + DizionMsg(751)});
    prompt.clear();
    name = QStringLiteral("CLIENTI");
    // Without forcing the result is -1 as well, the same value as for a catalogue in use, so a
    // caller cannot tell the two apart by it.
    EXPECT_EQ(BloccaDBs(name, third, 0), -1);
}

TEST_F(MaintenanceServicesTest, LettingGoClosesOnlyTheProgramsOwnConnections)
{
    // a catalogue of another program beside the shared ones
    const db::SessionTarget foreign = db::targetOf(connectionStringFor(stored(QStringLiteral("ALTRO\\ESTRANEO.mdf"))));
    db::createCatalogue(foreign);
    {
        // The block ends this session before StaccaDBs runs, leaving the row with 7 as the mark to
        // look for afterwards.
        auto s = db::openSession(foreign);
        s->executeNative(QStringLiteral("CREATE TABLE dati (x INT)"));
        s->executeNative(QStringLiteral("INSERT INTO dati (x) VALUES (7)"));
    }
    // Without an open dictionary connection the next checks would prove nothing about keeping or
    // closing it; the pointer is tested before it is followed.
    ASSERT_TRUE(GConnections().ConnDizion && GConnections().ConnDizion->State() == db::adStateOpen);

    ui::TestPrompt prompt;
    // The -1 call has to come before the 0 call: the first keeps DIZIONARI open, the second closes
    // it, and in the other order there would be nothing left to keep.
    EXPECT_EQ(StaccaDBs(QString(), QString(), -1), 0);
    EXPECT_EQ(GConnections().ConnDizion->State(), db::adStateOpen) << "DIZIONARI is kept";
    EXPECT_EQ(StaccaDBs(QString(), QString(), 0), 0);
    EXPECT_NE(GConnections().ConnDizion->State(), db::adStateOpen);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    prompt.answer(ui::vbOK);
    // A catalogue from outside the program is refused by name, even though it exists in the folder
    // of the shared ones.
    EXPECT_EQ(StaccaDBs(QStringLiteral("ESTRANEO"), stored(QStringLiteral("ALTRO\\")), 0), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("is not a database of the program")));

    // nothing was dropped or made: the foreign catalogue and every one of the program's are there
    EXPECT_EQ(db::openSession(foreign)->executeNative(QStringLiteral("SELECT x FROM dati")).cells.value(0).toInt(), 7);
    for (const db::StandardCatalogue &c : db::standardCatalogues()) {
        // Shared catalogues are looked for in ALTRO, the others in the company's folder.
        const QString file = c.shared ? stored(QStringLiteral("ALTRO\\")) + c.name + QStringLiteral(".mdf")
                                      : companyFolder() + c.name + QStringLiteral(".mdf");
        EXPECT_TRUE(db::catalogueExists(db::targetOf(connectionStringFor(file)))) << c.name.toStdString();
    }
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ROSSI"), QStringLiteral("BIANCHI")}));
}
