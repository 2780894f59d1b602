// The lock routines on both engines: a record held by one user is refused at once to the
// next one (also in another process), with messages 87 and 136 naming the holder; the lock
// pairs write, commit, re-read and re-position as the routines say; ElencoBlocchiDB lists
// the provider's errors.

#include "core/RecordLocks.h"
#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/MaintenanceServices.h"
#include "core/Messages.h"
#include "core/windows/BoundData.h"
#include "core/windows/DetailTabLock.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "support/InstallationFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

namespace
{

// The order fixes the places the tests count on: record 1 comes first and record 10 last.
const QString listStatement = QStringLiteral("SELECT * FROM tbLk ORDER BY NUMERO");
// The `?` takes its value from the list given to the lock routine, so {3} locks NUMERO 3. NUMERO
// is the primary key, hence the statement never returns more than one row.
const QString lockStatement = QStringLiteral("SELECT * FROM tbLk WHERE NUMERO = ?");

// A stored path with its drive letter, not the path on this machine. The child process further
// down uses the same one, so that both processes reach the same catalogue.
QString companyFolder()
{
    return QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\");
}

QString clientiFile()
{
    return companyFolder() + QStringLiteral("CLIENTI.mdf");
}

// A connection as `user` logs in (the holder is named by the login of its connection).
ConnectionPtr openAs(const QString &user)
{
    // The session's user is global and stays changed after the call: a list opened later goes in
    // as the last user set, whichever connection was opened first. The name is padded to 15
    // characters, while the lock box shows it without the blanks.
    GSession().Utente = user.leftJustified(15);
    ConnectionPtr c;
    db::RecordsetPtr none;
    QString file = clientiFile();
    EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), c, none), 0);
    return c;
}

// The whole text expected when a record is refused: message 87, message 136, an empty line, then
// the database, the login and the machine of the holder. The machine is this one also when the
// holder is another process, since the test starts that process here.
QString holderBox(const QString &login)
{
    return DizionMsg(87) + QStringLiteral("\r\n") + DizionMsg(136) + QStringLiteral("\r\n\r\nDatabase Name: CLIENTI") +
           QStringLiteral("\r\nLoginName: ") + login + QStringLiteral("\r\nHostName: ") + QSysInfo::machineHostName();
}

// Gives each test a table tbLk in CLIENTI with records 1 to 10, described "Riga 1" to "Riga 10".
// Locks are taken on connections opened with openAs or openList, while scalar looks at the
// database from outside their transactions, so it shows what has really been committed.
class RecordLocksTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        // The expected box texts are built with DizionMsg, so the message catalogue has to be
        // loaded before any test compares them.
        ASSERT_EQ(DizionAC(1), 0);
        auto s = db::pooledSession(connectionStringFor(clientiFile()));
        db::createFromDefinition(*s, QStringLiteral("CREATE TABLE tbLk (NUMERO INT NOT NULL PRIMARY KEY, "
                                                    "DESCR NVARCHAR(40))"));
        for (int n = 1; n <= 10; ++n)
            s->execute(QStringLiteral("INSERT INTO tbLk (NUMERO, DESCR) VALUES (?, ?)"),
                       {n, QStringLiteral("Riga %1").arg(n)});
    }

    // A session apart from the connections that hold the locks: what it writes plays the part of
    // another user's save.
    std::shared_ptr<db::Session> session() { return db::pooledSession(connectionStringFor(clientiFile())); }

    // tbNn: records 1 "Uno" and 2 "Due" whose DESCR the database refuses to leave empty.
    void createRecordsWithRequiredDescription()
    {
        db::createFromDefinition(*session(), QStringLiteral("CREATE TABLE tbNn (NUMERO INT NOT NULL PRIMARY KEY, "
                                                            "DESCR NVARCHAR(40) NOT NULL, NOTE NVARCHAR(40))"));
        session()->execute(QStringLiteral("INSERT INTO tbNn (NUMERO, DESCR) VALUES (1, 'Uno')"));
        session()->execute(QStringLiteral("INSERT INTO tbNn (NUMERO, DESCR) VALUES (2, 'Due')"));
    }

    // Returns the first cell of the first row, or an invalid QVariant when no row is found. An
    // invalid value also answers isNull and converts to 0, so a check that needs the row to exist
    // has to count the rows.
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = db::pooledSession(connectionStringFor(clientiFile()))->execute(sql, params);
        return r.rowCount > 0 ? r.cells[0] : QVariant();
    }

    // The list of tbLk through ApriDBAdo, as a window opens it.
    db::RecordsetPtr openList()
    {
        // This pointer ends with the function, but the recordset keeps its connection in use: the
        // tests lock through the list and ask its ActiveConnection for the state of the
        // transaction.
        ConnectionPtr c;
        db::RecordsetPtr rs;
        QString file = clientiFile();
        EXPECT_EQ(ApriDBAdo(nullptr, nullptr, file, listStatement, c, rs), 0);
        return rs;
    }
};

} // namespace

TEST_F(RecordLocksTest, SecondUserIsRefusedAtOnceWithTheHoldersNameOtherRowsAndReadersGoOn)
{
    // Two connections with two logins, as two workstations would have. Both are opened before any
    // lock, so the refusal below comes from the record and not from the opening.
    ConnectionPtr alice = openAs(QStringLiteral("ALICE"));
    ConnectionPtr bob = openAs(QStringLiteral("BOB"));
    db::RecordsetPtr aliceRecord, bobRecord;
    short aliceFlag = 0, bobFlag = 0;
    ui::TestPrompt prompt;

    // Taking the lock opens a transaction on the connection, reads the row into the recordset and
    // sets the flag to -1. The lock lasts as long as that transaction, so a commit or a rollback
    // ends it.
    ASSERT_EQ(BlockRdAdoXX(alice, aliceRecord, lockStatement, aliceFlag, {3}), 0);
    EXPECT_EQ(aliceFlag, -1);
    EXPECT_EQ(aliceRecord->value(QStringLiteral("DESCR")).toString(), QStringLiteral("Riga 3"));
    // The new text stays in Alice's recordset until the release writes it: the reader further down
    // must still find "Riga 3".
    aliceRecord->fields()[QStringLiteral("DESCR")].setValue(QStringLiteral("Riga tre"));

    // Refused at once: one box naming the holder, no retry and no wait for the lock (how
    // fast is measured in the row-lock benchmark).
    prompt.answer(ui::vbOK);
    // A refusal must leave nothing behind: result -1, flag 0 and no open transaction.
    EXPECT_EQ(BlockRdAdoXX(bob, bobRecord, lockStatement, bobFlag, {3}), -1);
    EXPECT_EQ(bobFlag, 0);
    EXPECT_FALSE(bob->inTransaction());
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, holderBox(QStringLiteral("ALICE")));
    EXPECT_EQ(prompt.log()[0].title, ui::applicationTitle());

    // another row of the same table, and a plain reader of the held one
    EXPECT_EQ(BlockRdAdoXX(bob, bobRecord, lockStatement, bobFlag, {4}), 0);
    // The same connection and the same recordset variable that were refused record 3 now hold
    // record 4, so the refusal left both usable.
    EXPECT_EQ(bobFlag, -1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbLk WHERE NUMERO = 3")).toString(), QStringLiteral("Riga 3"));

    // the holder writes and releases; the record is free again
    db::RecordsetPtr aliceList = std::make_shared<db::Recordset>();
    // The list is opened on Alice's own connection, where the transaction holding the record is.
    // Mode 0 writes the pending edit, commits and puts the flag back to 0.
    aliceList->Open(listStatement, *alice);
    EXPECT_EQ(SBlockRdAdoXX(0, aliceList, aliceRecord, QString(), aliceFlag), 0);
    EXPECT_EQ(aliceFlag, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbLk WHERE NUMERO = 3")).toString(), QStringLiteral("Riga tre"));
    db::RecordsetPtr bobList = std::make_shared<db::Recordset>();
    bobList->Open(listStatement, *bob);
    // Bob gives up record 4 before he asks for record 3, so each lock starts with his flag at 0.
    EXPECT_EQ(SBlockRdAdoXX(0, bobList, bobRecord, QString(), bobFlag), 0);
    EXPECT_EQ(BlockRdAdoXX(bob, bobRecord, lockStatement, bobFlag, {3}), 0);
    EXPECT_EQ(SBlockRdAdoXX(0, bobList, bobRecord, QString(), bobFlag), 0);
}

// The other process of the test below: ALICE holds record 3 until its input ends.
TEST(RecordLocksChild, HoldsRecordThreeUntilItsInputEnds)
{
    // The variable is set by the parent test alone, so in an ordinary run this test is skipped
    // instead of waiting for an input that nobody ends.
    const QString root = qEnvironmentVariable("ZAVRO_CORE_LOCK_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "run by RecordLocksTest.AnotherProcessHoldsTheRecord";
    // Without the fixture, the globals needed to reach the database are set by hand to the values
    // the parent uses. The table is not created here, because the parent's SetUp has already done
    // it.
    resetGlobals();
    db::setInstallationRoot(root);
    GInstallation().SqlServer = qEnvironmentVariable("ZAVRO_CORE_LOCK_SERVER");
    GInstallation().TipoAut = QStringLiteral("W");
    GFolders().UnitaDati = QStringLiteral("D");
    GCompanyFolder().PathDitta = companyFolder();
    ConnectionPtr alice = openAs(QStringLiteral("ALICE"));
    db::RecordsetPtr record;
    short flag = 0;
    ASSERT_EQ(BlockRdAdoXX(alice, record, lockStatement, flag, {3}), 0);
    // Printed once the lock is held, never before, since the parent takes this word as leave to
    // try the record. The flush is needed because output to a pipe is buffered, and the word would
    // otherwise stay here while both processes wait.
    std::fputs("LOCKED\n", stdout);
    std::fflush(stdout);
    std::string line;
    // Blocks until the parent closes its end of the pipe, so the lock lasts exactly as long as the
    // parent needs, with no timing involved.
    std::getline(std::cin, line);
    alice->CommitTrans();
}

TEST_F(RecordLocksTest, AnotherProcessHoldsTheRecord)
{
    QProcess child;
    // The two variables are added to the inherited environment: replacing it would take from the
    // child what it needs to start, such as the library paths.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZAVRO_CORE_LOCK_ROOT"), hostRoot());
    env.insert(QStringLiteral("ZAVRO_CORE_LOCK_SERVER"), GInstallation().SqlServer);
    child.setProcessEnvironment(env);
    // The child is this same test program, with a filter that runs the holding test and nothing
    // else.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecordLocksChild.HoldsRecordThreeUntilItsInputEnds")});
    QByteArray out;
    // The test framework prints lines of its own first and the word may arrive in pieces, so the
    // output is gathered until it holds the whole word. Twenty seconds without output, or the end
    // of the child, leave the loop, and the check below then shows what was read.
    while (!out.contains("LOCKED") && child.waitForReadyRead(20000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("LOCKED")) << out.toStdString();

    ConnectionPtr bob = openAs(QStringLiteral("BOB"));
    db::RecordsetPtr record;
    short flag = 0;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(BlockRdAdoXX(bob, record, lockStatement, flag, {3}), -1);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(bob->inTransaction());
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, holderBox(QStringLiteral("ALICE")));

    // Closing the pipe ends the child's wait, and the child commits and exits. Waiting for its end
    // comes before Bob's second attempt, otherwise he could still find the record held.
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    EXPECT_EQ(BlockRdAdoXX(bob, record, lockStatement, flag, {3}), 0);
    // Bob has changed nothing, so a rollback is enough to give the record back.
    bob->RollbackTrans();
}

TEST_F(RecordLocksTest, BlockDBAdoWritesLocksAndEndsTheLockBeforeTheNext)
{
    ui::TestPrompt prompt;
    short flag = 0;
    // an empty recordset: nothing to do
    db::RecordsetPtr empty = std::make_shared<db::Recordset>();
    empty->Open(QStringLiteral("SELECT * FROM tbLk WHERE NUMERO = 0"), connectionStringFor(clientiFile()));
    EXPECT_EQ(BlockDBAdo(BlockWrite, empty, QStringLiteral("DESCR"), flag), 0);
    EXPECT_EQ(flag, 0);

    GSession().Utente = QStringLiteral("ALICE").leftJustified(15);
    db::RecordsetPtr list = openList();
    // no field: the pending edit is written, nothing is locked
    list->fields()[QStringLiteral("DESCR")].setValue(QStringLiteral("Prima"));
    EXPECT_EQ(BlockDBAdo(BlockWrite, list, QString(), flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbLk WHERE NUMERO = 1")).toString(), QStringLiteral("Prima"));

    ConnectionPtr bob = openAs(QStringLiteral("BOB"));
    db::RecordsetPtr bobRecord;
    short bobFlag = 0;
    // Tries a record as Bob and leaves no lock behind: one that succeeds is rolled back, its flag
    // reset and the unused answer dropped. After a refusal the prompt is left as it is, so that
    // the caller can still read the box naming the holder.
    const auto bobCanLock = [&](int numero) {
        prompt.clear();
        prompt.answer(ui::vbOK);
        const int r = BlockRdAdoXX(bob, bobRecord, lockStatement, bobFlag, {numero});
        if (r == 0) {
            bob->RollbackTrans();
            bobFlag = 0;
            prompt.clear();
        }
        return r == 0;
    };

    // record 1 locked, then record 2: the lock of 1 is committed first
    EXPECT_EQ(BlockDBAdo(BlockWrite, list, QStringLiteral("DESCR"), flag), 0);
    EXPECT_EQ(flag, -1);
    EXPECT_FALSE(bobCanLock(1));
    EXPECT_EQ(prompt.log().value(0).text, holderBox(QStringLiteral("ALICE")));
    // The flag is still -1 for record 1 when the next call comes. That call has to end the old
    // lock before taking the new one, so at the end the flag is -1 again, now for record 2.
    list->MoveNext();
    EXPECT_EQ(BlockDBAdo(BlockWrite, list, QStringLiteral("DESCR"), flag), 0);
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(bobCanLock(1));
    EXPECT_FALSE(bobCanLock(2));
    list->fields()[QStringLiteral("DESCR")].setValue(QStringLiteral("Seconda"));
    // The release writes the pending edit, commits and stays on record 2 instead of going back to
    // the top of the list.
    EXPECT_EQ(SBlockDBAdo(list, 0, flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(list->value(QStringLiteral("NUMERO")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbLk WHERE NUMERO = 2")).toString(), QStringLiteral("Seconda"));
    EXPECT_TRUE(bobCanLock(2));

    // append and delete
    EXPECT_EQ(BlockDBAdo(BlockAppend, list, QString(), flag), 0);
    // BlockAppend just opens a new record in the list. The row reaches the table with the
    // BlockWrite that follows, when the count goes from 10 to 11, and it stays current, so
    // BlockDelete removes that same row.
    list->fields()[QStringLiteral("NUMERO")].setValue(11);
    list->fields()[QStringLiteral("DESCR")].setValue(QStringLiteral("Nuova"));
    EXPECT_EQ(BlockDBAdo(BlockWrite, list, QString(), flag), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbLk")).toInt(), 11);
    EXPECT_EQ(BlockDBAdo(BlockDelete, list, QString(), flag), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbLk WHERE NUMERO = 11")).toInt(), 0);

    // a record another user holds is not deleted, and the holder is named
    ASSERT_EQ(BlockRdAdoXX(bob, bobRecord, lockStatement, bobFlag, {8}), 0);
    // The search for record 8 starts from the first record, whatever place the deletion above left
    // current.
    list->MoveFirst();
    list->Find(QStringLiteral("NUMERO = 8"));
    prompt.clear();
    prompt.answer(ui::vbOK);
    EXPECT_EQ(BlockDBAdo(BlockDelete, list, QString(), flag), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, holderBox(QStringLiteral("BOB")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbLk WHERE NUMERO = 8")).toInt(), 1);
    bob->RollbackTrans();
}

TEST_F(RecordLocksTest, BlockDBAdoMode100ReFindsTheRecordOrShowsMessage8)
{
    ui::TestPrompt prompt;
    GSession().Utente = QStringLiteral("ALICE").leftJustified(15);
    db::RecordsetPtr aliceList = openList();
    aliceList->Find(QStringLiteral("NUMERO = 5"));
    short aliceFlag = 0;
    // Alice takes the lock through her list, so it lives on the connection that openList gave it
    // and lasts until her SBlockDBAdo below.
    ASSERT_EQ(BlockDBAdo(BlockWrite, aliceList, QStringLiteral("DESCR"), aliceFlag), 0);

    // held by another user: refused, rolled back, re-read and back on the same record
    GSession().Utente = QStringLiteral("BOB").leftJustified(15);
    db::RecordsetPtr bobList = openList();
    bobList->Find(QStringLiteral("NUMERO = 5"));
    short bobFlag = 0;
    prompt.answer(ui::vbOK);
    // In this mode the argument holds two parts joined by a plus sign: the criterion that finds
    // the record again after the re-read, and the field to lock. The outcome is read from the
    // flag, the box and the position, not from the result.
    BlockDBAdo(BlockWriteRefind, bobList, QStringLiteral("NUMERO = 5+DESCR"), bobFlag);
    EXPECT_EQ(bobFlag, 0);
    EXPECT_FALSE(bobList->ActiveConnection()->inTransaction());
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, holderBox(QStringLiteral("ALICE")));
    EXPECT_EQ(bobList->value(QStringLiteral("NUMERO")).toInt(), 5);
    EXPECT_EQ(SBlockDBAdo(aliceList, 0, aliceFlag), 0);

    // deleted by the other user meanwhile: rolled back, re-read, message 8, first record
    prompt.clear();
    // Bob's list goes to record 6 before the row is deleted elsewhere, so it still shows a record
    // that the table has lost. With the two steps swapped this would no longer be the case of a
    // row that vanishes under the user.
    bobList->Find(QStringLiteral("NUMERO = 6"));
    db::pooledSession(connectionStringFor(clientiFile()))->execute(QStringLiteral("DELETE FROM tbLk WHERE NUMERO = 6"));
    prompt.answer(ui::vbOK); // the provider's error list
    prompt.answer(ui::vbOK); // message 8
    BlockDBAdo(BlockWriteRefind, bobList, QStringLiteral("NUMERO = 6+DESCR"), bobFlag);
    EXPECT_EQ(bobFlag, 0);
    EXPECT_FALSE(bobList->ActiveConnection()->inTransaction());
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(227))) << prompt.log()[0].text.toStdString();
    EXPECT_EQ(prompt.log()[1].text, DizionMsg(8));
    EXPECT_EQ(prompt.log()[1].icon, ui::vbInformation);
    EXPECT_EQ(prompt.log()[1].title, QStringLiteral("Zavro"));
    // Ten records less the deleted one make 9, which shows that the list was read again. The
    // criterion finds nothing in it, so the first record becomes current.
    EXPECT_EQ(bobList->RecordCount(), 9);
    EXPECT_EQ(bobList->value(QStringLiteral("NUMERO")).toInt(), 1);
}

TEST_F(RecordLocksTest, DataControlShowsTheLockedRecordAndItsListAgain)
{
    ui::TestPrompt prompt;
    ui::DataControl data;
    data.setConnectionString(connectionStringFor(clientiFile()));
    data.setRecordSource(listStatement);
    data.Refresh();
    data.Recordset()->Find(QStringLiteral("NUMERO = 7"));

    ConnectionPtr connection;
    QString saved;
    short flag = 0;
    // The control's own statement goes into `saved` and the lock statement takes its place, so the
    // control shows the locked row alone. A second call under the same lock must not save again,
    // or the lock statement would replace the list's and the way back would be lost.
    ASSERT_EQ(BlockRdAdoTB(connection, &data, saved, lockStatement, flag, QVariant(), {7}), 0);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(saved, listStatement);
    EXPECT_EQ(data.Recordset()->RecordCount(), 1);
    EXPECT_EQ(data.Recordset()->LockType(), db::adLockPessimistic);
    // idempotent while locked
    EXPECT_EQ(BlockRdAdoTB(connection, &data, saved, lockStatement, flag, QVariant(), {7}), 0);
    data.Recordset()->fields()[QStringLiteral("DESCR")].setValue(QStringLiteral("Sette"));

    // The leading plus marks a criterion that is ready to use. Without it the text is a field
    // name, and its value in the locked record makes the criterion: with record 4 shown, "NUMERO"
    // finds NUMERO = 4.
    QString position = QStringLiteral("+NUMERO = 7");
    ASSERT_EQ(SBlockRdAdoTB(connection, &data, saved, flag, position, QVariant()), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(data.Recordset()->RecordCount(), 10);
    EXPECT_EQ(data.Recordset()->value(QStringLiteral("NUMERO")).toInt(), 7);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbLk WHERE NUMERO = 7")).toString(), QStringLiteral("Sette"));

    // a field name as position: the criterion comes from the record shown
    ASSERT_EQ(BlockRdAdoTB(connection, &data, saved, lockStatement, flag, QVariant(), {4}), 0);
    position = QStringLiteral("NUMERO");
    ASSERT_EQ(SBlockRdAdoTB(connection, &data, saved, flag, position, QVariant()), 0);
    EXPECT_EQ(data.Recordset()->value(QStringLiteral("NUMERO")).toInt(), 4);

    // "*": an optimistic edit, no transaction and no lock
    saved = QStringLiteral("*");
    ASSERT_EQ(BlockRdAdoTB(connection, &data, saved, lockStatement, flag, QVariant(), {4}), 0);
    // With no lock taken the flag stays 0, although the control has passed to the single record as
    // in the locked case.
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(data.Recordset()->LockType(), db::adLockOptimistic);
    EXPECT_EQ(data.Recordset()->RecordCount(), 1);
}

// A list-and-detail lock made before its data control, for a list whose order moves the
// edited row: leaving finds the row again by the key it shows, not by its old place.
TEST_F(RecordLocksTest, DetailTabLockFindsTheEditedRowByItsShownKeyWhereverTheOrderMovedIt)
{
    ui::TestPrompt prompt;
    ui::DataControl data;
    data.setConnectionString(connectionStringFor(clientiFile()));
    data.setRecordSource(QStringLiteral("SELECT * FROM tbLk ORDER BY DESCR"));
    DetailTabLock lock(nullptr, QStringLiteral("NUMERO"));
    // Set before the lock knows its control, which attach gives it afterwards, and the list is
    // read last of all.
    lock.findByShownKey();
    lock.attach(&data);
    data.Refresh();
    data.Recordset()->Find(QStringLiteral("NUMERO = 3"));

    ASSERT_TRUE(lock.enter(lockStatement));
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(lock.flag(), -1);
    EXPECT_EQ(data.Recordset()->RecordCount(), 1);
    // "Riga 3" becomes the last description of the list
    data.Recordset()->fields()[QStringLiteral("DESCR")].setValue(QStringLiteral("Zeta"));

    // By description "Riga 3" is fourth, after "Riga 1", "Riga 10" and "Riga 2". Renamed "Zeta" it
    // becomes tenth and "Riga 4" takes the fourth place, so going back by place would show record
    // 4, while the key finds 3.
    ASSERT_TRUE(lock.leave());
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(data.Recordset()->RecordCount(), 10);
    EXPECT_EQ(data.Recordset()->value(QStringLiteral("NUMERO")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbLk WHERE NUMERO = 3")).toString(), QStringLiteral("Zeta"));
}

// A write the database refuses (a NOT NULL column left empty, a key already used) is a
// failure of BlockDBAdo, with the database's error list shown once: the edit stays pending
// with what was typed and nothing is written.
TEST_F(RecordLocksTest, AWriteTheDatabaseRefusesFailsAndKeepsTheTypedValue)
{
    createRecordsWithRequiredDescription();
    ConnectionPtr c = openAs(QStringLiteral("ALICE"));
    // Opened on `c`, so that its errors can be checked on that connection at the end of the test.
    db::RecordsetPtr list = c->OpenRecordset(QStringLiteral("SELECT * FROM tbNn ORDER BY NUMERO"));
    struct Case {
        const char *refusal;
        const char *field;
        QVariant typed;
    };
    // Both cases edit record 1: the first empties DESCR, the second gives it key 2, which record
    // "Due" already has.
    for (const Case &k : {Case{"not null", "DESCR", QVariant()}, Case{"duplicate key", "NUMERO", 2}}) {
        SCOPED_TRACE(k.refusal);
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        list->MoveFirst();
        list->fields()[QLatin1String(k.field)].setValue(k.typed);
        short flag = 0;
        EXPECT_EQ(BlockDBAdo(BlockWrite, list, QString(), flag), -1);
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(227))) << prompt.log()[0].text.toStdString();
        EXPECT_EQ(list->EditMode(), db::adEditInProgress);
        EXPECT_EQ(list->value(QLatin1String(k.field)), k.typed);
        EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbNn WHERE NUMERO = 1")).toString(), QStringLiteral("Uno"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbNn")).toInt(), 2);
        // The refused edit is still pending, so it is dropped here; otherwise it would be carried
        // into the next case when the list moves.
        list->CancelUpdate();
    }

    // AggRecAdo: mode 1 tells why, mode 10 says nothing; both fail and keep the value
    for (const int mode : {1, 10}) {
        SCOPED_TRACE(mode);
        ui::TestPrompt prompt;
        // An answer is prepared just for the mode that shows a box; in mode 10 the failure is told
        // by the result alone.
        if (mode == 1)
            prompt.answer(ui::vbOK);
        list->MoveFirst();
        EXPECT_EQ(AggRecAdo(mode, list, QStringLiteral("DESCR"), QVariant()), -1);
        EXPECT_EQ(prompt.log().size(), mode == 1 ? 1 : 0) << prompt.describe().toStdString();
        // The connection's error list is emptied in both modes, also when nothing was shown, so
        // that an old refusal cannot turn up in the box of a later failure.
        EXPECT_TRUE(c->errors().isEmpty());
        EXPECT_TRUE(list->value(QStringLiteral("DESCR")).isNull());
        EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbNn WHERE NUMERO = 1")).toString(), QStringLiteral("Uno"));
        list->CancelUpdate();
    }
    // the same record, corrected, is written
    EXPECT_EQ(AggRecAdo(10, list, QStringLiteral("DESCR"), QStringLiteral("Primo")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbNn WHERE NUMERO = 1")).toString(), QStringLiteral("Primo"));
}

// Leaving a detail whose row the database refuses keeps the row locked with its edit, inside
// the same transaction; corrected, it is written and released.
TEST_F(RecordLocksTest, ADetailWhoseRowIsRefusedKeepsItsLockAndItsEditUntilCorrected)
{
    createRecordsWithRequiredDescription();
    ui::TestPrompt prompt;
    ui::DataControl data;
    data.setConnectionString(connectionStringFor(clientiFile()));
    data.setRecordSource(QStringLiteral("SELECT * FROM tbNn ORDER BY NUMERO"));
    data.Refresh();
    data.Recordset()->Find(QStringLiteral("NUMERO = 2"));
    DetailTabLock lock(&data, QStringLiteral("NUMERO"));
    ASSERT_TRUE(lock.enter(QStringLiteral("SELECT * FROM tbNn WHERE NUMERO = ?")));
    // One acceptable value and one refused in the same row: since the row is written as a whole,
    // NOTE must stay out of the table together with DESCR.
    data.Recordset()->fields()[QStringLiteral("NOTE")].setValue(QStringLiteral("Scritta"));
    data.Recordset()->fields()[QStringLiteral("DESCR")].setValue(QVariant());

    prompt.answer(ui::vbOK);
    // The failed leave does not go back to the list: the transaction stays open and the control
    // stays on the locked row, so the user can correct what was typed.
    EXPECT_FALSE(lock.leave());
    EXPECT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(data.Recordset()->RecordCount(), 1); // still the locked row, not the list
    EXPECT_EQ(data.Recordset()->value(QStringLiteral("NOTE")).toString(), QStringLiteral("Scritta"));
    EXPECT_TRUE(data.Recordset()->value(QStringLiteral("DESCR")).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT NOTE FROM tbNn WHERE NUMERO = 2")).isNull());
    // another workstation still finds the row held
    ConnectionPtr bob = openAs(QStringLiteral("BOB"));
    db::RecordsetPtr bobs;
    short bobFlag = 0;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(BlockRdAdoXX(bob, bobs, QStringLiteral("SELECT * FROM tbNn WHERE NUMERO = ?"), bobFlag, {2}), -1);

    // Forgets the boxes of the refused leave and of Bob's attempt, so the empty log at the end
    // speaks of the second leave alone.
    prompt.clear();
    // DESCR is the one field corrected. NOTE is not typed again, so finding "Scritta" in the table
    // proves that the first edit outlived the refusal.
    data.Recordset()->fields()[QStringLiteral("DESCR")].setValue(QStringLiteral("Seconda"));
    ASSERT_TRUE(lock.leave()) << prompt.describe().toStdString();
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(data.Recordset()->RecordCount(), 2);
    EXPECT_EQ(data.Recordset()->value(QStringLiteral("NUMERO")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbNn WHERE NUMERO = 2")).toString(), QStringLiteral("Seconda"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE FROM tbNn WHERE NUMERO = 2")).toString(), QStringLiteral("Scritta"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(RecordLocksTest, BlockRdAdoTBRefusedPutsTheListBack)
{
    ConnectionPtr alice = openAs(QStringLiteral("ALICE"));
    db::RecordsetPtr held;
    short aliceFlag = 0;
    ASSERT_EQ(BlockRdAdoXX(alice, held, lockStatement, aliceFlag, {2}), 0);

    GSession().Utente = QStringLiteral("BOB").leftJustified(15);
    ui::DataControl data;
    data.setConnectionString(connectionStringFor(clientiFile()));
    // The condition lets all ten records through, so it does not change the list; it is there
    // because the way back after a refusal makes use of it.
    data.setRecordSource(QStringLiteral("SELECT * FROM tbLk WHERE NUMERO > 0 ORDER BY NUMERO"));
    data.Refresh();
    ConnectionPtr connection;
    QString saved;
    short flag = 0;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(BlockRdAdoTB(connection, &data, saved, lockStatement, flag, QVariant(1), {2}), -1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(prompt.log().size(), 1);
    // back on the list, positioned by the saved statement's condition
    EXPECT_EQ(data.Recordset()->RecordCount(), 10);
    // Not being past the end means that the list has a current record again, ready for the user's
    // next step.
    EXPECT_FALSE(data.Recordset()->Eof());
    alice->RollbackTrans();
}

TEST_F(RecordLocksTest, SBlockRdAdoXXReopensDeletesAndMovesToTheLastRecord)
{
    ConnectionPtr connection = openAs(QStringLiteral("ALICE"));
    for (const bool fastExe : {false, true}) {
        SCOPED_TRACE(fastExe ? "FastExe" : "plain");
        GOptions().FastExe = fastExe;
        db::RecordsetPtr list = std::make_shared<db::Recordset>();
        list->Open(listStatement, *connection);
        db::RecordsetPtr locked;
        short flag = 0;
        // Each pass deletes its record, so the second needs another one: 4 goes in the plain pass
        // and 5 with FastExe.
        const int numero = fastExe ? 5 : 4;
        ASSERT_EQ(BlockRdAdoXX(connection, locked, lockStatement, flag, {numero}), 0);
        ui::TestPrompt prompt;
        // Mode 3 deletes the record that the criterion names, commits and reads the list again.
        // The place it ends on depends on the option: the last record, 10, in the plain pass, the
        // first, 1, with FastExe.
        EXPECT_EQ(SBlockRdAdoXX(3, list, locked, QStringLiteral("NUMERO = %1").arg(numero), flag), 0);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbLk WHERE NUMERO = ?"), {numero}).toInt(), 0);
        EXPECT_EQ(list->value(QStringLiteral("NUMERO")).toInt(), fastExe ? 1 : 10);
    }

    // mode 1: the list finds the criterion; a criterion that finds nothing shows message 224
    db::RecordsetPtr list = std::make_shared<db::Recordset>();
    list->Open(listStatement, *connection);
    db::RecordsetPtr locked;
    short flag = 0;
    ASSERT_EQ(BlockRdAdoXX(connection, locked, lockStatement, flag, {7}), 0);
    ui::TestPrompt prompt;
    // The list was on its first record, so showing 7 afterwards is the work of the criterion.
    EXPECT_EQ(SBlockRdAdoXX(1, list, locked, QStringLiteral("NUMERO = 7"), flag), 0);
    EXPECT_EQ(list->value(QStringLiteral("NUMERO")).toInt(), 7);
    prompt.answer(ui::vbOK);
    // The call before has released the lock and the flag is 0, yet the list is still searched. A
    // criterion without a match is told with a box but is no failure: the result stays 0.
    EXPECT_EQ(SBlockRdAdoXX(1, list, locked, QStringLiteral("NUMERO = 99"), flag), 0);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(224));
}

TEST_F(RecordLocksTest, SBlockRdAdoXXWithoutAListCommitsOnTheLockedRecordsConnection)
{
    ConnectionPtr alice = openAs(QStringLiteral("ALICE"));
    ConnectionPtr bob = openAs(QStringLiteral("BOB"));
    // A null pointer, not an empty list: the release then has just the locked record to lead it to
    // the connection that must commit.
    const db::RecordsetPtr noList;
    db::RecordsetPtr record;
    short flag = 0;
    ui::TestPrompt prompt;
    // a record edited on its own: written and committed, nothing to re-read
    for (const int mode : {0, 1}) {
        // Each mode writes a text of its own, so the second pass cannot succeed on what the first
        // one left in the table.
        SCOPED_TRACE(mode);
        ASSERT_EQ(BlockRdAdoXX(alice, record, lockStatement, flag, {3}), 0);
        record->fields()[QStringLiteral("DESCR")].setValue(QStringLiteral("Senza lista %1").arg(mode));
        EXPECT_EQ(SBlockRdAdoXX(mode, noList, record, QStringLiteral("NUMERO = 3"), flag), 0);
        EXPECT_EQ(flag, 0);
        EXPECT_FALSE(alice->inTransaction());
        EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbLk WHERE NUMERO = 3")).toString(),
                  QStringLiteral("Senza lista %1").arg(mode));
    }
    ASSERT_EQ(BlockRdAdoXX(alice, record, lockStatement, flag, {4}), 0);
    EXPECT_EQ(SBlockRdAdoXX(3, noList, record, QStringLiteral("NUMERO = 4"), flag), 0);
    // Mode 3 deletes the record also without a list; there is simply no list to position
    // afterwards.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbLk WHERE NUMERO = 4")).toInt(), 0);
    EXPECT_TRUE(prompt.log().isEmpty());

    // the lock is free for the next user; with neither recordset his lock cannot be released:
    // reported, and still held until a call that names its connection
    db::RecordsetPtr bobRecord, none;
    short bobFlag = 0;
    ASSERT_EQ(BlockRdAdoXX(bob, bobRecord, lockStatement, bobFlag, {3}), 0);
    prompt.answer(ui::vbOK);
    // With two null recordsets there is no connection on which to commit. The flag has to stay -1,
    // since it is what tells the caller that the lock is still there and that the release can be
    // tried again.
    EXPECT_EQ(SBlockRdAdoXX(0, noList, none, QString(), bobFlag), -1);
    EXPECT_EQ(bobFlag, -1);
    EXPECT_TRUE(bob->inTransaction());
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(DizionMsg(10200))) << prompt.log()[0].text.toStdString();
    EXPECT_EQ(SBlockRdAdoXX(0, noList, bobRecord, QString(), bobFlag), 0);
    EXPECT_EQ(bobFlag, 0);
    EXPECT_FALSE(bob->inTransaction());
    // The same two null recordsets are no error when the flag is 0, so a release may be called
    // without first asking whether something is held.
    short idle = 0;
    EXPECT_EQ(SBlockRdAdoXX(0, noList, none, QString(), idle), 0) << "nothing held, nothing to do";
}

TEST_F(RecordLocksTest, ElencoBlocchiDBReportsEachKindOfError)
{
    ui::TestPrompt prompt;
    short flag = 0;
    QString section;
    // Number 0 with no connection means that nothing went wrong, so no box appears.
    EXPECT_EQ(ElencoBlocchiDB(nullptr, 0, flag, section), 0);
    EXPECT_TRUE(prompt.log().isEmpty());

    // no provider error: 3021 is message 8, another positive number the plain box
    prompt.answer(ui::vbOK);
    section = QStringLiteral("SBlockDBAdo()");
    EXPECT_EQ(ElencoBlocchiDB(nullptr, db::adErrNoCurrentRecord, flag, section), 0);
    prompt.answer(ui::vbOK);
    section = QStringLiteral("BlockDBAdo()");
    // Without a connection there are no provider errors to list, so the box is made from the
    // number, the text given here and the name of the section.
    EXPECT_EQ(ElencoBlocchiDB(nullptr, 3001, flag, section, QStringLiteral("Argomenti errati")), 0);
    ASSERT_EQ(prompt.log().size(), 2);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(8));
    EXPECT_EQ(prompt.log()[1].text,
              DizionMsg(154) + QStringLiteral(" 3001 - Argomenti errati\r\n[Sect. BlockDBAdo()]"));

    // provider errors: at most five, up to the first repeated number
    struct Case {
        QList<long> numbers;
        int listed;
        int result;
    };
    // In the first case the second number repeats the first, so one error is listed. Seven
    // different numbers stop at five. In the third, -2147467259 and 7 are listed, the second 7
    // ends the list and 8 is not reached. The last column is the result, -1 for the third case
    // alone.
    const Case cases[] = {
        {{-2147217900, -2147217900, -2147217900}, 1, 0},
        {{1, 2, 3, 4, 5, 6, 7}, 5, 0},
        {{-2147467259, 7, 7, 8}, 2, -1},
    };
    db::Connection connection;
    for (const Case &c : cases) {
        prompt.clear();
        prompt.answer(ui::vbOK);
        // The errors are put on the connection by hand, so it needs no database and is never
        // opened.
        for (const long n : c.numbers)
            connection.errors().add(
                db::DbError{n, QStringLiteral("Src"), QStringLiteral("Desc %1").arg(n), QStringLiteral("42000"), 50});
        section = QStringLiteral("BlockRdAdoXX()");
        EXPECT_EQ(ElencoBlocchiDB(&connection, c.numbers.first(), flag, section), c.result);
        ASSERT_EQ(prompt.log().size(), 1);
        const QString text = prompt.log()[0].text;
        EXPECT_EQ(text.count(QStringLiteral("Error ")), c.listed) << text.toStdString();
        EXPECT_TRUE(text.startsWith(DizionMsg(227) + QStringLiteral(" [Sect. BlockRdAdoXX()]\r\nError ") +
                                    QString::number(c.numbers.first()) + QStringLiteral(" - Desc ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("   (SQL State: 42000)\r\n   (NativeError: 50)")));
        // The routine empties the list it has shown. The next case relies on it, because its
        // errors are added to the same connection.
        EXPECT_TRUE(connection.errors().isEmpty());
    }
}

TEST_F(RecordLocksTest, TableLockRefusesWhileARecordOfTheTableIsHeld)
{
    ConnectionPtr alice = openAs(QStringLiteral("ALICE"));
    db::RecordsetPtr held;
    short flag = 0;
    // One held record is enough to stop the whole table: the statement below has no condition and
    // must change this row too.
    ASSERT_EQ(BlockRdAdoXX(alice, held, lockStatement, flag, {9}), 0);
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(BloccaTbDBs(QStringLiteral("CLIENTI"), companyFolder(), QStringLiteral("tbLk"), -1,
                          QStringLiteral("UPDATE tbLk SET DESCR = ?"), {QStringLiteral("Tutte")}),
              -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(136)));
    // The rollback is the one thing that changes between the two calls, so the success of the
    // second shows that Alice's lock was what stopped the first.
    alice->RollbackTrans();
    prompt.clear();
    EXPECT_EQ(BloccaTbDBs(QStringLiteral("CLIENTI"), companyFolder(), QStringLiteral("tbLk"), -1,
                          QStringLiteral("UPDATE tbLk SET DESCR = ?"), {QStringLiteral("Tutte")}),
              0);
}

TEST_F(RecordLocksTest, BlockDBAdoLocksTheRowAsAnotherUserSavedItWithoutWritingItBack)
{
    db::RecordsetPtr list = openList(); // read before the other user's save
    session()->execute(QStringLiteral("UPDATE tbLk SET DESCR = 'Salvata da Bob' WHERE NUMERO = 1"));
    short flag = 0;
    ui::TestPrompt prompt;
    // The list has no pending edit, so there is nothing to write before locking. The row is read
    // again under the lock, which replaces the "Riga 1" that the list had read earlier.
    ASSERT_EQ(BlockDBAdo(BlockWrite, list, QStringLiteral("DESCR"), flag), 0);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(list->value(QStringLiteral("DESCR")).toString(), QStringLiteral("Salvata da Bob"));
    // Nothing was typed under the lock, so the release must leave the other user's text alone;
    // writing back the earlier value would undo a save already made.
    ASSERT_EQ(SBlockDBAdo(list, 0, flag), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbLk WHERE NUMERO = 1")).toString(),
              QStringLiteral("Salvata da Bob"));
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(RecordLocksTest, ASaveRefusedAtTheReleaseFailsRollsBackAndReleasesTheLock)
{
    // This tbNn has no NOTE column, unlike the one the fixture's helper creates.
    db::createFromDefinition(*session(), QStringLiteral("CREATE TABLE tbNn (NUMERO INT NOT NULL PRIMARY KEY, "
                                                        "DESCR NVARCHAR(40) NOT NULL)"));
    session()->execute(QStringLiteral("INSERT INTO tbNn (NUMERO, DESCR) VALUES (1, 'Uno')"));
    session()->execute(QStringLiteral("INSERT INTO tbNn (NUMERO, DESCR) VALUES (2, 'Due')"));
    ConnectionPtr alice = openAs(QStringLiteral("ALICE"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    db::RecordsetPtr list = alice->OpenRecordset(QStringLiteral("SELECT * FROM tbNn ORDER BY NUMERO"));
    db::RecordsetPtr locked;
    short flag = 0;
    ASSERT_EQ(BlockRdAdoXX(alice, locked, QStringLiteral("SELECT * FROM tbNn WHERE NUMERO = ?"), flag, {1}), 0);
    // A witness for the rollback: this update succeeds inside the transaction of the lock, so it
    // must disappear when the release fails on the other record. Record 2 reads "Due" again at the
    // end.
    alice->Execute(QStringLiteral("UPDATE tbNn SET DESCR = 'Scritta' WHERE NUMERO = 2")); // under the lock
    locked->fields()[QStringLiteral("DESCR")].setValue(QVariant());

    // Unlike the leave of a DetailTabLock, a refused release here does not keep the record: it
    // returns -1, but the lock and the transaction are over and the flag is 0.
    EXPECT_EQ(SBlockRdAdoXX(0, list, locked, QString(), flag), -1);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(alice->inTransaction());
    ASSERT_EQ(prompt.log().size(), 1); // why: the engine's refusal
    EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(227))) << prompt.log()[0].text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbNn WHERE NUMERO = 2")).toString(), QStringLiteral("Due"));
    // the record is free for the next user
    ConnectionPtr bob = openAs(QStringLiteral("BOB"));
    db::RecordsetPtr bobs;
    short bobFlag = 0;
    EXPECT_EQ(BlockRdAdoXX(bob, bobs, QStringLiteral("SELECT * FROM tbNn WHERE NUMERO = ?"), bobFlag, {1}), 0);
    // Bob's list is opened just for this call, on the connection that holds his lock.
    EXPECT_EQ(SBlockRdAdoXX(0, bob->OpenRecordset(QStringLiteral("SELECT * FROM tbNn")), bobs, QString(), bobFlag), 0);
}

TEST_F(RecordLocksTest, CopiaRecordOntoAHeldRecordShowsTheLockBox)
{
    ConnectionPtr alice = openAs(QStringLiteral("ALICE"));
    db::RecordsetPtr held;
    short flag = 0;
    ASSERT_EQ(BlockRdAdoXX(alice, held, lockStatement, flag, {2}), 0);

    GSession().Utente = QStringLiteral("BOB").leftJustified(15);
    db::RecordsetPtr target = openList();
    // The copy goes onto the current record of the target, so the list is moved to the one Alice
    // holds. The source stays on record 1, whose description differs, so a copy that went through
    // would show in record 2.
    target->MoveNext(); // record 2
    db::RecordsetPtr source = openList();
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    short mode = 1;
    EXPECT_EQ(CopiaRecord(mode, target, source, QStringLiteral("NUMERO"), 0), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, holderBox(QStringLiteral("ALICE")));
    // Alice changed nothing, so her release leaves record 2 as it was, and the check that follows
    // judges the refused copy alone.
    EXPECT_EQ(SBlockRdAdoXX(0, alice->OpenRecordset(listStatement), held, QString(), flag), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbLk WHERE NUMERO = 2")).toString(), QStringLiteral("Riga 2"));
}

TEST_F(RecordLocksTest, TableStatementThatDoesNotCompleteShowsMessage141WithTheDatabaseAndTheResult)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    // Record 1 exists, so giving its key to record 2 breaks the primary key and the database
    // refuses the statement. The box then ends its first part with the database's name and the
    // result, and record 2 keeps its key and its text.
    EXPECT_EQ(BloccaTbDBs(QStringLiteral("CLIENTI"), companyFolder(), QStringLiteral("tbLk"), -1,
                          QStringLiteral("UPDATE tbLk SET NUMERO = 1 WHERE NUMERO = 2"), {}),
              -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(141) + QStringLiteral("\r\n\r\n[CLIENTI - 1]")))
        << prompt.log()[0].text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbLk WHERE NUMERO = 2")).toString(), QStringLiteral("Riga 2"));
}
