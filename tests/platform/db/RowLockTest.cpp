// Row locks on both engines: a record held by one connection is refused at once to every
// other connection (also of another process), whose holder can be named; other rows and
// readers never wait; commit, rollback, closing and a crash all release it.

#include "DbTestBase.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/HostPaths.h"
#include "platform/db/RowReread.h"
#include "platform/db/Session.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace
{

using dbtest::expectDbError;

// Runs `request` and expects the lock conflict (native 1222) with the lock time-out's
// number: the refusal of a request that does not wait (how fast is measured in the row-lock
// benchmark).
template <typename F> void expectRefusedAtOnce(F &&request)
{
    try {
        request();
        ADD_FAILURE() << "the lock request was not refused";
    } catch (const db::DbException &e) {
        EXPECT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
        EXPECT_EQ(e.number(), db::adErrTimeout) << e.what();
    }
}

class RowLockTest : public dbtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seedArticles();
    }

    // The catalogue's connection string as a workstation's login names it.
    QString csOf(const QString &application) const
    {
        db::ConnectionString c = db::ConnectionString::parse(cs);
        c.set(QStringLiteral("Application Name"), application);
        return c.toString();
    }

    // Begins a transaction on `c` and locks article `id` with a pessimistic recordset.
    static db::RecordsetPtr lockArticle(db::Connection &c, int id)
    {
        if (!c.inTransaction())
            c.BeginTrans();
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(QStringLiteral("SELECT * FROM Articoli WHERE Id = ?"), c, db::adOpenKeyset, db::adLockPessimistic,
                 {id});
        return rs;
    }

    // Locks article `id` on `c` once the holder has gone: at once on the embedded engine; the
    // server notices a closed or lost client a moment later.
    void expectLockedOnceReleased(db::Connection &c, int id)
    {
        bool locked = false;
        for (int attempt = 0; attempt < 100 && !locked; ++attempt) {
            c.BeginTrans();
            try {
                locked = lockArticle(c, id)->RecordCount() == 1;
            } catch (const db::DbException &e) {
                ASSERT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
                ASSERT_TRUE(engine().isPostgres()) << "the embedded engine kept the lock of a connection gone";
                QThread::msleep(50);
            }
            c.RollbackTrans();
        }
        EXPECT_TRUE(locked);
    }

    // ALICE holds article 1 here: BOB's locking read and write of it are refused at once, and
    // each refusal names ALICE.
    void expectRefusalsNameAliceForArticleOne()
    {
        db::Connection alice, bob;
        alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
        bob.Open(csOf(QStringLiteral("BOB@ws-b")));
        ASSERT_EQ(lockArticle(alice, 1)->RecordCount(), 1);
        bob.BeginTrans();
        expectRefusedAtOnce([&] { lockArticle(bob, 1); });
        expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
        expectRefusedAtOnce([&] { bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 5 WHERE Id = 1")); });
        expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
        bob.RollbackTrans();
        alice.RollbackTrans();
    }

    static void expectHolder(db::Connection &c, const QString &login, const QString &host)
    {
        const std::optional<db::LockHolder> holder = c.lockHolder();
        ASSERT_TRUE(holder.has_value());
        EXPECT_EQ(holder->database, QStringLiteral("DIZIONARI"));
        EXPECT_EQ(holder->login, login);
        EXPECT_EQ(holder->host, host);
    }
};

TEST_F(RowLockTest, SecondConnectionIsRefusedAtOnceOtherRowsAndReadersGoOn)
{
    db::Connection alice, bob;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));

    auto held = lockArticle(alice, 1);
    ASSERT_EQ(held->RecordCount(), 1);

    bob.BeginTrans();
    expectRefusedAtOnce([&] { lockArticle(bob, 1); });
    ASSERT_EQ(bob.errors().Count(), 1);
    EXPECT_EQ(bob.errors().Item(0).nativeError, db::nativeLockConflict);
    expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));

    // with two holders on the table, the refusal names the holder of the row asked for
    {
        db::Connection carla;
        carla.Open(csOf(QStringLiteral("CARLA@ws-c")));
        lockArticle(carla, 3);
        expectRefusedAtOnce([&] { lockArticle(bob, 3); });
        expectHolder(bob, QStringLiteral("CARLA"), QStringLiteral("ws-c"));
        carla.CommitTrans();
    }

    // another row of the same table is free
    auto other = lockArticle(bob, 2);
    EXPECT_EQ(other->value(QStringLiteral("Codice")).toString(), QStringLiteral("a002"));

    // a reader of the held row gets its committed values without waiting
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descr FROM Articoli WHERE Id = 1")).toString(), QStringLiteral("Vite"));

    // a plain write of the held row by a third connection is refused as well
    auto list = std::make_shared<db::Recordset>();
    list->Open(QStringLiteral("SELECT * FROM Articoli ORDER BY Id"), csOf(QStringLiteral("CARLA@ws-c")));
    list->fields()[QStringLiteral("Descr")].setValue(QStringLiteral("Vite lunga"));
    expectRefusedAtOnce([&] { list->Update(); });
    list->CancelUpdate();

    // both holders write their own rows, neither waits for the other
    held->fields()[QStringLiteral("Descr")].setValue(QStringLiteral("Vite M8"));
    held->Update();
    other->fields()[QStringLiteral("Descr")].setValue(QStringLiteral("Bullone M8"));
    other->Update();
    bob.CommitTrans();
    alice.CommitTrans();
    EXPECT_EQ(column(QStringLiteral("SELECT Descr FROM Articoli ORDER BY Id")),
              (QVariantList{QStringLiteral("Vite M8"), QStringLiteral("Bullone M8"), QVariant()}));

    // committed: the row is free again
    auto again = lockArticle(bob, 1);
    EXPECT_EQ(again->RecordCount(), 1);
    bob.RollbackTrans();
}

// The statement a recordset sends is composed once and kept: the same text opened outside a
// transaction, inside one, and with another lock type locks only where it must.
TEST_F(RowLockTest, TheSameStatementLocksOnlyWhereItsReadLocks)
{
    db::Connection alice, bob;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    const QString statement = QStringLiteral("SELECT * FROM Articoli WHERE Id = ?");
    const auto openOn = [&](db::Connection &c, int lockType) {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(statement, c, db::adOpenKeyset, lockType, {1});
        return rs;
    };
    const auto expectFree = [&] {
        bob.BeginTrans();
        EXPECT_EQ(lockArticle(bob, 1)->RecordCount(), 1);
        bob.RollbackTrans();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto outside = openOn(alice, db::adLockPessimistic);
        expectFree();
        alice.BeginTrans();
        auto optimistic = openOn(alice, db::adLockOptimistic);
        expectFree();
        auto held = openOn(alice, db::adLockPessimistic);
        bob.BeginTrans();
        expectRefusedAtOnce([&] { lockArticle(bob, 1); });
        bob.RollbackTrans();
        alice.CommitTrans();
        expectFree();
    }
}

TEST_F(RowLockTest, RollbackCloseAndTheEndOfTheConnectionReleaseTheLock)
{
    db::Connection bob;
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    for (const char *how : {"rollback", "close", "drop"}) {
        SCOPED_TRACE(how);
        auto alice = std::make_unique<db::Connection>();
        alice->Open(csOf(QStringLiteral("ALICE@ws-a")));
        lockArticle(*alice, 3);
        bob.BeginTrans();
        expectRefusedAtOnce([&] { lockArticle(bob, 3); });
        bob.RollbackTrans();
        if (qstrcmp(how, "rollback") == 0)
            alice->RollbackTrans();
        else if (qstrcmp(how, "close") == 0)
            alice->Close();
        else
            alice.reset();
        expectLockedOnceReleased(bob, 3);
    }
}

TEST_F(RowLockTest, ARowReleasedByAClosedConnectionIsFreeTheMomentItsCloseReturns)
{
    // the other connection asks at once, with the program's refusal that does not wait: a
    // holder that has closed must have released its rows when its close returned
    db::Connection bob;
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    for (const char *how : {"rollback then close", "close", "drop"}) {
        SCOPED_TRACE(how);
        for (int round = 0; round < 40; ++round) {
            auto alice = std::make_unique<db::Connection>();
            alice->Open(csOf(QStringLiteral("ALICE@ws-a")));
            lockArticle(*alice, 3);
            if (qstrcmp(how, "rollback then close") == 0) {
                alice->RollbackTrans();
                alice->Close();
            } else if (qstrcmp(how, "close") == 0) {
                alice->Close();
            } else {
                alice.reset();
            }
            bob.BeginTrans();
            int locked = 0;
            try {
                locked = int(lockArticle(bob, 3)->RecordCount());
            } catch (const db::DbException &e) {
                ADD_FAILURE() << "round " << round << ": " << e.what();
            }
            bob.RollbackTrans();
            ASSERT_EQ(locked, 1) << "round " << round;
        }
    }
}

TEST_F(RowLockTest, RecordWrittenUnchangedInATransactionIsLocked)
{
    // a list opened on the connection string, edited through its own active connection
    auto list = std::make_shared<db::Recordset>();
    list->Open(QStringLiteral("SELECT * FROM Articoli ORDER BY Id"), csOf(QStringLiteral("ALICE@ws-a")));
    auto active = list->ActiveConnection();
    EXPECT_EQ(list->ActiveConnection(), active);
    active->BeginTrans();
    auto descr = list->fields()[QStringLiteral("Descr")];
    descr.setValue(descr.Value());
    list->Update();

    db::Connection bob;
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    bob.BeginTrans();
    expectRefusedAtOnce([&] { lockArticle(bob, 1); });
    expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
    bob.RollbackTrans();

    // a record that another connection deleted meanwhile cannot be locked
    conn.Execute(QStringLiteral("DELETE FROM Articoli WHERE Id = 2"));
    list->MoveNext();
    descr.setValue(descr.Value());
    expectDbError(db::adErrRowNotFound, [&] { list->Update(); });
    list->CancelUpdate();
    active->RollbackTrans();
    EXPECT_EQ(lockArticle(bob, 1)->RecordCount(), 1);
    bob.RollbackTrans();
}

TEST_F(RowLockTest, TableLockedTellsWhetherAnotherConnectionHoldsARowOfTheTable)
{
    engine().runDefinitions(QStringLiteral("DIZIONARI"),
                            {QStringLiteral("CREATE TABLE Altro (Id INT NOT NULL PRIMARY KEY, X INT)")});
    db::Connection alice;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    const auto observer = db::openSession(db::targetOf(cs));
    EXPECT_FALSE(observer->tableLocked(QString(), QStringLiteral("Articoli")));
    lockArticle(alice, 2);
    EXPECT_TRUE(observer->tableLocked(QString(), QStringLiteral("Articoli")));
    EXPECT_FALSE(observer->tableLocked(QString(), QStringLiteral("Altro")));
    alice.CommitTrans();
    EXPECT_FALSE(observer->tableLocked(QString(), QStringLiteral("Articoli")));
}

// The other process of the test below: holds article 1 until its input ends.
TEST(RowLockChild, HoldsArticleOneUntilItsInputEnds)
{
    const QString cs = qEnvironmentVariable("ZAVRO_LOCK_CHILD_CS");
    if (cs.isEmpty())
        GTEST_SKIP() << "run by RowLockTest.AnotherProcessHoldsTheLockUntilItEndsOrDies";
    db::setInstallationRoot(qEnvironmentVariable("ZAVRO_LOCK_CHILD_ROOT"));
    db::Connection c;
    c.Open(cs);
    c.BeginTrans();
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Articoli WHERE Id = 1"), c, db::adOpenKeyset, db::adLockPessimistic);
    ASSERT_EQ(rs.RecordCount(), 1);
    std::fputs("LOCKED\n", stdout);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    c.CommitTrans();
}

TEST_F(RowLockTest, AnotherProcessHoldsTheLockUntilItEndsOrDies)
{
    db::Connection bob;
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "crash" : "commit");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZAVRO_LOCK_CHILD_CS"), csOf(QStringLiteral("ALICE@ws-a")));
        env.insert(QStringLiteral("ZAVRO_LOCK_CHILD_ROOT"), engine().root());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=RowLockChild.HoldsArticleOneUntilItsInputEnds")});
        QByteArray out;
        while (!out.contains("LOCKED") && child.waitForReadyRead(20000))
            out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("LOCKED")) << out.toStdString();

        bob.BeginTrans();
        expectRefusedAtOnce([&] { lockArticle(bob, 1); });
        expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
        EXPECT_EQ(lockArticle(bob, 2)->RecordCount(), 1);
        bob.RollbackTrans();

        if (crash)
            child.kill();
        else
            child.closeWriteChannel();
        ASSERT_TRUE(child.waitForFinished(20000));
        if (!crash) {
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        }
        expectLockedOnceReleased(bob, 1);
    }
}

} // namespace

namespace
{

// The articles as stored: one text per row, in key order.
QStringList articleRows(db::Connection &c)
{
    QStringList rows;
    auto rs = c.OpenRecordset(QStringLiteral("SELECT Id, Codice, Descr, Qta FROM Articoli ORDER BY Id"));
    for (; !rs->Eof(); rs->MoveNext())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(rs->value(QStringLiteral("Id")).toString(), rs->value(QStringLiteral("Codice")).toString(),
                         rs->value(QStringLiteral("Descr")).toString(), rs->value(QStringLiteral("Qta")).toString());
    return rows;
}

// Writes of every kind inside a transaction that holds a lock: an update, a second update
// of the same row, an insert, a delete, through recordsets and statements.
void writeUnderALock(db::Connection &c, db::Recordset &held)
{
    held.fields()[QStringLiteral("Qta")].setValue(11);
    held.Update();
    held.fields()[QStringLiteral("Descr")].setValue(QStringLiteral("Vite cambiata"));
    held.Update();
    c.Execute(QStringLiteral("UPDATE Articoli SET Qta = Qta + 100 WHERE Id = 1"));
    c.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr) VALUES ('N001', 'Nuovo')"));
    c.Execute(QStringLiteral("DELETE FROM Articoli WHERE Id = 2"));
    auto third = std::make_shared<db::Recordset>();
    third->Open(QStringLiteral("SELECT * FROM Articoli WHERE Id = 3"), c, db::adOpenKeyset, db::adLockPessimistic);
    third->Delete();
}

} // namespace

TEST_F(RowLockTest, RollbackUndoesEveryWriteMadeUnderALock)
{
    const QStringList before = articleRows(conn);
    db::Connection alice;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    // an edit transaction and one that waits on nobody
    for (const bool engineTransaction : {false, true}) {
        SCOPED_TRACE(engineTransaction);
        if (engineTransaction)
            alice.BeginEngineTrans();
        auto written = lockArticle(alice, 1);
        writeUnderALock(alice, *written);
        EXPECT_NE(articleRows(alice), before);
        alice.RollbackTrans();
        EXPECT_EQ(articleRows(conn), before);
    }
    auto held = lockArticle(alice, 1);

    // the same writes committed stay, and the rows are free again
    held = lockArticle(alice, 1);
    writeUnderALock(alice, *held);
    alice.CommitTrans();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Qta FROM Articoli WHERE Id = 1")).toInt(), 111);
    db::Connection bob;
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    EXPECT_EQ(lockArticle(bob, 1)->RecordCount(), 1);
    bob.RollbackTrans();
}

// A transaction that waits on nobody (a posting): the rows it writes are refused to others at
// once, naming it; other workstations read the rows as committed until it ends; its own write
// of a row another connection holds is refused, naming that one, and leaves its earlier writes
// in place. The other workstations work on a thread of their own: a connection of the
// transaction's own thread is one the transaction lets see its rows, as an edit transaction
// does, rather than have the thread wait on itself.
TEST_F(RowLockTest, AnEngineTransactionHoldsWhatItWritesAndGoesOnAfterARefusal)
{
    const auto elsewhere = [](const std::function<void()> &work) {
        std::thread other(work);
        other.join();
    };
    db::Connection alice, bob;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    elsewhere([&] {
        bob.Open(csOf(QStringLiteral("BOB@ws-b")));
        lockArticle(bob, 2);
    });

    alice.BeginEngineTrans();
    EXPECT_EQ(alice.Execute(QStringLiteral("UPDATE Articoli SET Qta = 50 WHERE Id = 1")), 1);
    expectRefusedAtOnce([&] { alice.Execute(QStringLiteral("UPDATE Articoli SET Qta = 60 WHERE Id IN (1, 2)")); });
    {
        const std::optional<db::LockHolder> holder = alice.lockHolder();
        ASSERT_TRUE(holder.has_value());
        EXPECT_EQ(holder->login, QStringLiteral("BOB"));
    }
    EXPECT_EQ(alice.OpenRecordset(QStringLiteral("SELECT SUM(Qta) FROM Articoli"))->fields()[0].Value().toInt(),
              50 + 5 + 0)
        << "the refused statement changed nothing";

    elsewhere([&] {
        expectRefusedAtOnce([&] { lockArticle(bob, 1); });
        // also a writer whose statements tagged no row: the one connection writing the table
        expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
        db::Connection reader;
        reader.Open(csOf(QStringLiteral("CARLA@ws-c")));
        EXPECT_EQ(
            reader.OpenRecordset(QStringLiteral("SELECT Qta FROM Articoli WHERE Id = 1"))->fields()[0].Value().toInt(),
            10);
        bob.RollbackTrans();
        // the other workstation's next round trip: its rollback has reached the server before
        // Alice asks for the row it held
        bob.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Articoli"));
    });

    EXPECT_EQ(alice.Execute(QStringLiteral("UPDATE Articoli SET Qta = 60 WHERE Id = 2")), 1);
    alice.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr, Qta) VALUES ('N001', 'Nuovo', 1)"));
    alice.CommitTrans();
    EXPECT_EQ(column(QStringLiteral("SELECT Qta FROM Articoli ORDER BY Id")), (QVariantList{50, 60, 0, 1}));
    EXPECT_EQ(lockArticle(bob, 1)->RecordCount(), 1) << "committed: the rows are free again";
    bob.RollbackTrans();
}

// A transaction that waits on nobody and writes many rows of a table (past the point where
// the lock registry holds the table whole): a statement of it that fails midway, on a key
// taken twice or a division by zero, leaves none of its rows and the transaction goes on; its
// end keeps, or takes back, what the statements that succeeded wrote.
TEST_F(RowLockTest, AStatementThatFailsMidwayInAnEngineTransactionLeavesNoneOfItsRows)
{
    const QStringList before = articleRows(conn);
    const QString written = QStringLiteral("SELECT COUNT(*), SUM(Qta) FROM Articoli WHERE Codice LIKE 'E%'");
    const QList<std::pair<const char *, QString>> failing = {
        {"an update that takes a key twice",
         QStringLiteral("UPDATE Articoli SET Qta = Qta + 1, Codice = CASE WHEN Qta = 180 THEN 'E0001' ELSE Codice "
                        "END WHERE Codice LIKE 'E%'")},
        {"an update that divides by zero",
         QStringLiteral("UPDATE Articoli SET Qta = Qta + 1000 / (Qta - 180) WHERE Codice LIKE 'E%'")},
        {"an insert of rows that takes a key twice",
         QStringLiteral("INSERT INTO Articoli (Codice, Qta) SELECT CASE WHEN Qta = 180 THEN 'A001' ELSE 'F' + "
                        "Codice END, Qta FROM Articoli WHERE Codice LIKE 'E%'")},
        {"a deletion that divides by zero",
         QStringLiteral("DELETE FROM Articoli WHERE Codice LIKE 'E%' AND 1000 / (Qta - 180) <> 0")},
    };
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "committed" : "rolled back");
        db::Connection alice;
        alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
        alice.BeginEngineTrans();
        for (int i = 1; i <= 300; ++i)
            alice.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Qta) VALUES (?, ?)"),
                          {QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')), i});
        const auto counts = [&] {
            auto rs = alice.OpenRecordset(written);
            return QVariantList{rs->fields()[0].Value().toInt(), rs->fields()[1].Value().toInt()};
        };
        const QVariantList afterInserts{300, 300 * 301 / 2};
        ASSERT_EQ(counts(), afterInserts);
        for (const auto &[name, statement] : failing) {
            SCOPED_TRACE(name);
            EXPECT_THROW(alice.Execute(statement), db::DbException);
            EXPECT_EQ(counts(), afterInserts) << "the failed statement left rows of its own";
            EXPECT_EQ(alice.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice LIKE 'F%'"))
                          ->fields()[0]
                          .Value()
                          .toInt(),
                      0);
        }
        // the transaction goes on
        EXPECT_EQ(alice.Execute(QStringLiteral("UPDATE Articoli SET Qta = Qta + 1 WHERE Codice LIKE 'E%'")), 300);
        if (keep)
            alice.CommitTrans();
        else
            alice.RollbackTrans();
        if (keep) {
            EXPECT_EQ(count(QStringLiteral("WHERE Codice LIKE 'E%'")), 300);
            EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(Qta) FROM Articoli WHERE Codice LIKE 'E%'")).toInt(),
                      300 * 301 / 2 + 300);
        } else {
            EXPECT_EQ(articleRows(conn), before);
        }
    }
}

// Every way a request can be refused names the holder, on both engines and whatever way the
// holder took the row: a pessimistic recordset or a statement's write; the refused request
// being a statement (a rebuild's deletion of its old rows), a locking recordset or a
// recordset's write. Each refusal changes nothing.
TEST_F(RowLockTest, EveryRefusedPathNamesTheHolder)
{
    const QStringList before = articleRows(conn);
    struct Holding {
        const char *name;
        std::function<void(db::Connection &)> take;
    };
    struct Refused {
        const char *name;
        std::function<void(db::Connection &)> ask;
    };
    const QList<Holding> holdings = {
        {"a pessimistic recordset", [](db::Connection &c) { lockArticle(c, 1); }},
        {"a statement's write",
         [](db::Connection &c) {
             c.BeginTrans();
             EXPECT_EQ(c.Execute(QStringLiteral("UPDATE Articoli SET Descr = 'Vite lunga' WHERE Id = 1")), 1);
         }},
        {"an engine transaction's write",
         [](db::Connection &c) {
             c.BeginEngineTrans();
             EXPECT_EQ(c.Execute(QStringLiteral("UPDATE Articoli SET Qta = 12 WHERE Codice = 'A001'")), 1);
         }},
    };
    const QList<Refused> refusals = {
        {"a statement's deletion by condition",
         [](db::Connection &c) { c.Execute(QStringLiteral("DELETE FROM Articoli WHERE Qta >= 5")); }},
        {"a statement's update of the row",
         [](db::Connection &c) { c.Execute(QStringLiteral("UPDATE Articoli SET Prezzo = 3 WHERE Id = 1")); }},
        {"a locking recordset", [](db::Connection &c) { lockArticle(c, 1); }},
        {"a write sent without waiting, told by the next request (a locking read of a free row)",
         [](db::Connection &c) {
             const QString update = QStringLiteral("UPDATE Articoli SET Prezzo = 3 WHERE Id = ?");
             c.session()->executeWithoutWaiting(update, {2});
             c.session()->executeWithoutWaiting(update, {1});
             lockArticle(c, 3);
         }},
        {"a recordset's write",
         [](db::Connection &c) {
             auto rs = std::make_shared<db::Recordset>();
             rs->Open(QStringLiteral("SELECT * FROM Articoli WHERE Qta >= 5 ORDER BY Id"), c, db::adOpenKeyset,
                      db::adLockOptimistic);
             (*rs)[QStringLiteral("Prezzo")].setValue(9.0);
             rs->Update();
         }},
    };
    for (const Holding &holding : holdings) {
        for (const Refused &refused : refusals) {
            SCOPED_TRACE(std::string(refused.name) + " against " + holding.name);
            db::Connection alice;
            alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
            std::thread([&] { holding.take(alice); }).join();
            db::Connection bob;
            bob.Open(csOf(QStringLiteral("BOB@ws-b")));
            bob.BeginTrans();
            expectRefusedAtOnce([&] { refused.ask(bob); });
            expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
            bob.RollbackTrans();
            std::thread([&] { alice.RollbackTrans(); }).join();
            EXPECT_EQ(articleRows(conn), before);
        }
    }
}

// The same transaction seen by a connection of its own thread: it reads the rows the
// transaction wrote and writes others without waiting, and the transaction still commits or
// rolls back whole.
TEST_F(RowLockTest, AConnectionOfTheEngineTransactionsThreadSeesItsRowsAndDoesNotWait)
{
    const QStringList before = articleRows(conn);
    db::Connection alice;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        alice.BeginEngineTrans();
        alice.Execute(QStringLiteral("UPDATE Articoli SET Qta = 50 WHERE Id = 1"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT Qta FROM Articoli WHERE Id = 1")).toInt(),
                  engine().isPostgres() ? 10 : 50);
        EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE Articoli SET Descr = 'Altra' WHERE Id = 3")), 1);
        alice.Execute(QStringLiteral("DELETE FROM Articoli WHERE Id = 2"));
        if (commit)
            alice.CommitTrans();
        else
            alice.RollbackTrans();
        conn.Execute(QStringLiteral("UPDATE Articoli SET Descr = NULL WHERE Id = 3"));
        if (!commit) {
            EXPECT_EQ(articleRows(conn), before);
        }
    }
    EXPECT_EQ(column(QStringLiteral("SELECT Qta FROM Articoli ORDER BY Id")), (QVariantList{50, 0}));
}

// A question asked while a transaction that waits on nobody is open (a posting asking whether
// to replace rows): the file's writer is not held while the user answers, another
// workstation writes meanwhile, and the transaction still rolls back whole.
TEST_F(RowLockTest, AQuestionInsideAnEngineTransactionHoldsNoOtherWriterUp)
{
    const QStringList before = articleRows(conn);
    db::Connection alice;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    alice.BeginEngineTrans();
    alice.Execute(QStringLiteral("UPDATE Articoli SET Qta = 50 WHERE Id = 1"));
    {
        ui::ScriptedPrompt prompt;
        prompt.answer(ui::vbYes);
        EXPECT_EQ(ui::MsgBox(QStringLiteral("?"), ui::vbYesNo), ui::vbYes);
    }
    std::thread other([&] {
        db::Connection bob;
        bob.Open(csOf(QStringLiteral("BOB@ws-b")));
        bob.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
        EXPECT_EQ(bob.Execute(QStringLiteral("UPDATE Articoli SET Descr = 'Altra' WHERE Id = 3")), 1);
        expectRefusedAtOnce([&] { bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 7 WHERE Id = 1")); });
        bob.Execute(QStringLiteral("UPDATE Articoli SET Descr = NULL WHERE Id = 3"));
    });
    other.join();
    alice.RollbackTrans();
    EXPECT_EQ(articleRows(conn), before);
}

// Rows a transaction that waits on nobody inserted, then a question asked inside it: while it
// writes, a writer of another workstation is refused naming it; once the question has let the
// file's writer go, the rows it inserted are seen by others but stay its own (each refused,
// naming it) until it ends, and its end keeps or takes back every one of them.
TEST_F(RowLockTest, RowsInsertedBeforeAQuestionStayHeld)
{
    const QStringList before = articleRows(conn);
    const QString insert = QStringLiteral("INSERT INTO Articoli (Codice, Descr, Qta) VALUES (?, 'Nuovo', ?)");
    const auto code = [](int i) { return QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')); };
    const auto elsewhere = [&](const std::function<void(db::Connection &)> &work) {
        std::thread([&] {
            db::Connection bob;
            bob.Open(csOf(QStringLiteral("BOB@ws-b")));
            bob.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
            work(bob);
        }).join();
    };
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        db::Connection alice;
        alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
        alice.BeginEngineTrans();
        for (int i = 1; i <= 4; ++i)
            alice.Execute(insert, {code(i), i});
        if (!engine().isPostgres())
            elsewhere([&](db::Connection &bob) {
                bob.BeginTrans();
                expectRefusedAtOnce([&] { bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 7 WHERE Id = 1")); });
                expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
                bob.RollbackTrans();
            });
        {
            ui::ScriptedPrompt prompt;
            prompt.answer(ui::vbYes);
            EXPECT_EQ(ui::MsgBox(QStringLiteral("?"), ui::vbYesNo), ui::vbYes);
        }
        elsewhere([&](db::Connection &bob) {
            for (int i = 1; i <= 4; ++i) {
                SCOPED_TRACE(i);
                bob.BeginTrans();
                const QString update = QStringLiteral("UPDATE Articoli SET Qta = 7 WHERE Codice = ?");
                if (engine().isPostgres()) {
                    EXPECT_EQ(bob.Execute(update, {code(i)}), 0) << "the server shows no row before the commit";
                } else {
                    expectRefusedAtOnce([&] { bob.Execute(update, {code(i)}); });
                    expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
                }
                bob.RollbackTrans();
            }
        });
        alice.Execute(insert, {code(5), 5});
        if (commit)
            alice.CommitTrans();
        else
            alice.RollbackTrans();
        if (commit) {
            EXPECT_EQ(column(QStringLiteral("SELECT Qta FROM Articoli WHERE Codice LIKE 'N%' ORDER BY Codice")),
                      (QVariantList{1, 2, 3, 4, 5}));
        } else {
            EXPECT_EQ(articleRows(conn), before);
        }
    }
}

TEST_F(RowLockTest, WritesOfAnotherConnectionHonourTheLockAndReadPastSkipsIt)
{
    db::Connection alice, bob;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    lockArticle(alice, 1);
    struct Case {
        const char *statement;
    };
    for (const Case &c : {Case{"UPDATE Articoli SET Qta = 99 WHERE Id = 1"}, Case{"DELETE FROM Articoli WHERE Id = 1"},
                          Case{"UPDATE Articoli SET Qta = 99"}, Case{"DELETE FROM Articoli WHERE Qta >= 0"}}) {
        SCOPED_TRACE(c.statement);
        expectRefusedAtOnce([&] { bob.Execute(QString::fromLatin1(c.statement)); });
        const std::optional<db::LockHolder> holder = bob.lockHolder();
        if (holder) {
            EXPECT_EQ(holder->login, QStringLiteral("ALICE"));
        }
        EXPECT_EQ(count(), 3) << "a refused statement changed nothing";
        EXPECT_EQ(scalar(QStringLiteral("SELECT Qta FROM Articoli WHERE Id = 1")).toInt(), 10);
    }
    // inside a transaction of its own as well
    bob.BeginTrans();
    expectRefusedAtOnce([&] { bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 99 WHERE Id = 1")); });
    bob.RollbackTrans();

    // reading past: the held row stays, the others go
    EXPECT_EQ(bob.Execute(QStringLiteral("UPDATE Articoli WITH (READPAST) SET Qta = 7")), 2);
    EXPECT_EQ(column(QStringLiteral("SELECT Qta FROM Articoli ORDER BY Id")), (QVariantList{10, 7, 7}));
    EXPECT_EQ(bob.Execute(QStringLiteral("DELETE FROM Articoli WITH (READPAST) WHERE Qta >= 0")), 2);
    EXPECT_EQ(column(QStringLiteral("SELECT Id FROM Articoli")), (QVariantList{1}));
    alice.CommitTrans();
    EXPECT_EQ(bob.Execute(QStringLiteral("DELETE FROM Articoli WITH (READPAST)")), 1);
}

TEST_F(RowLockTest, RowsWithoutAKeyOfOneTableAreNotPretendedLocked)
{
    db::Connection alice;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    for (const char *statement : {"SELECT DISTINCT Qta FROM Articoli",
                                  "SELECT a.Id, b.Codice FROM Articoli a JOIN Articoli b ON b.Id = a.Id"}) {
        SCOPED_TRACE(statement);
        alice.BeginTrans();
        auto rs = std::make_shared<db::Recordset>();
        expectDbError(db::adErrNotSupported, [&] {
            rs->Open(QString::fromLatin1(statement), alice, db::adOpenKeyset, db::adLockPessimistic);
        });
        alice.RollbackTrans();
    }
}

TEST_F(RowLockTest, AGrantedLockHandsOverTheRowAsStoredAfterTheLock)
{
    // the list was read before another user saved the row
    auto list = std::make_shared<db::Recordset>();
    list->Open(QStringLiteral("SELECT * FROM Articoli ORDER BY Id"), csOf(QStringLiteral("ALICE@ws-a")));
    conn.Execute(QStringLiteral("UPDATE Articoli SET Descr = 'Salvata da Bob' WHERE Id = 1"));
    auto active = list->ActiveConnection();
    active->BeginTrans();
    list->LockCurrent();
    EXPECT_EQ(list->value(QStringLiteral("Descr")).toString(), QStringLiteral("Salvata da Bob"));
    active->CommitTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descr FROM Articoli WHERE Id = 1")).toString(),
              QStringLiteral("Salvata da Bob"));
}

TEST_F(RowLockTest, ARowReadAgainShowsWhatAnotherConnectionSavedAndAGoneRowIsSaid)
{
    // the list was read on one workstation; the other then saves one row and deletes another
    auto list = std::make_shared<db::Recordset>();
    list->Open(QStringLiteral("SELECT * FROM Articoli ORDER BY Id"), csOf(QStringLiteral("ALICE@ws-a")));
    db::Connection bob;
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    bob.Execute(QStringLiteral("UPDATE Articoli SET Descr = 'Salvata da Bob' WHERE Id = 1"));
    bob.Execute(QStringLiteral("DELETE FROM Articoli WHERE Id = 2"));
    ASSERT_NE(list->value(QStringLiteral("Descr")).toString(), QStringLiteral("Salvata da Bob"));
    int notified = 0;
    list->addMoveListener([&](int reason) { notified += reason == db::adRsnUpdate; });
    db::resyncCurrent(*list);
    EXPECT_EQ(list->value(QStringLiteral("Descr")).toString(), QStringLiteral("Salvata da Bob"));
    EXPECT_EQ(notified, 1);
    // nothing was locked: the other workstation writes the row at once
    EXPECT_EQ(bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 5 WHERE Id = 1")), 1);
    list->MoveNext();
    expectDbError(db::adErrRowNotFound, [&] { db::resyncCurrent(*list); });
}

// A vacuum of the server never truncates a catalogue table: the truncation takes the table's
// exclusive lock, and a statement meeting it within the program's lock wait would be refused as
// if a row were held (a plain read too).
TEST_F(RowLockTest, TheServersVacuumNeverTakesATablesExclusiveLock)
{
    if (!engine().isPostgres())
        GTEST_SKIP() << "the embedded engine has no vacuum of its own";
    const db::QueryResult r =
        conn.session()->executeNative(QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relname = 'articoli' AND "
                                                     "array_to_string(reloptions, ',') = 'vacuum_truncate=false'"));
    EXPECT_GE(r.cells.value(0).toInt(), 1);
}

TEST_F(RowLockTest, ADamagedRegistryIsAnErrorNotAFreeRow)
{
    if (engine().isPostgres())
        GTEST_SKIP() << "the server keeps its locks itself";
    const QString file = db::hostPath(db::targetOf(cs).storedFile);
    db::clearSessionPool();
    conn.Close();
    QFile::remove(file + QStringLiteral(".locks"));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral(".locks")));
    db::Connection alice;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    alice.BeginTrans();
    expectDbError(db::adErrGeneralFailure, [&] { lockArticle(alice, 1); });
    alice.RollbackTrans();
    QDir(file + QStringLiteral(".locks")).removeRecursively();
}

// The other process of the tests below, by what ZAVRO_LOCK_CHILD_TASK says:
//   "write": writes rows under a lock, says WRITTEN, then waits to be killed ("write-engine":
//   the same in a transaction that waits on nobody);
//   "rows": opens the catalogue and prints its rows;
//   "count:N:P": adds 1 to Qta of article 1 + (i mod 3) N times under the lock, retrying refusals;
//   "compete:N:P": asks N times for article 1, which another connection keeps, and counts the
//   refusals that named another holder than KEEPER;
//   "alter:MS:C": adds the column C to the articles in a transaction, says ALTERED, and ends
//   the transaction without committing after MS milliseconds;
//   "hold:K:MS": in a transaction of kind K ("engine", which waits on nobody, or "user", an edit
//   transaction) holds the articles' numbering and article 1, which it changes (Qta + 1), says
//   HELD, and commits after MS milliseconds (0: rolls back once its input ends).
TEST(RowLockChild, RunsItsTask)
{
    const QString task = qEnvironmentVariable("ZAVRO_LOCK_CHILD_TASK");
    if (task.isEmpty())
        GTEST_SKIP() << "run by the multi-process row-lock tests";
    db::setInstallationRoot(qEnvironmentVariable("ZAVRO_LOCK_CHILD_ROOT"));
    const QString cs = qEnvironmentVariable("ZAVRO_LOCK_CHILD_CS");
    db::Connection c;
    c.Open(cs);
    if (task == QLatin1String("rows")) {
        std::fputs(("ROWS:" + articleRows(c).join(u';') + "\n").toUtf8().constData(), stdout);
        return;
    }
    if (task.startsWith(QLatin1String("write"))) {
        if (task == QLatin1String("write-engine"))
            c.BeginEngineTrans();
        else
            c.BeginTrans();
        auto held = std::make_shared<db::Recordset>();
        held->Open(QStringLiteral("SELECT * FROM Articoli WHERE Id = 1"), c, db::adOpenKeyset, db::adLockPessimistic);
        writeUnderALock(c, *held);
        std::fputs("WRITTEN\n", stdout);
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        return;
    }
    if (task == QLatin1String("stream")) {
        // one edit transaction inserting rows one statement each, as long as the starting test
        // lets it (its stop file), then idle until its input ends or it is killed
        const QString stop = qEnvironmentVariable("ZAVRO_LOCK_CHILD_ROOT") + QStringLiteral("/stop-stream");
        c.BeginTrans();
        int n = 0;
        QElapsedTimer writing;
        writing.start();
        while (!QFile::exists(stop) && writing.elapsed() < 120000) {
            ++n;
            c.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr, Qta) VALUES (?, ?, ?)"),
                      {QStringLiteral("L%1").arg(n), QStringLiteral("long"), n});
            if (n == 200) {
                std::fputs("WRITING\n", stdout);
                std::fflush(stdout);
            }
        }
        std::fputs(QStringLiteral("STOPPED %1\n").arg(n).toUtf8().constData(), stdout);
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        return;
    }
    const QStringList parts = task.split(u':');
    if (parts.value(0) == QLatin1String("hold")) {
        if (parts.value(1) == QLatin1String("engine"))
            c.BeginEngineTrans();
        else
            c.BeginTrans();
        c.holdNumbering(QStringLiteral("Articoli"));
        auto held = std::make_shared<db::Recordset>();
        held->Open(QStringLiteral("SELECT * FROM Articoli WHERE Id = 1"), c, db::adOpenKeyset, db::adLockPessimistic);
        held->fields()[QStringLiteral("Qta")].setValue(held->value(QStringLiteral("Qta")).toInt() + 1);
        held->Update();
        std::fputs("HELD\n", stdout);
        std::fflush(stdout);
        if (const int ms = parts.value(2).toInt(); ms > 0) {
            QThread::msleep(ulong(ms));
            c.CommitTrans();
            return;
        }
        std::string line;
        std::getline(std::cin, line);
        c.RollbackTrans();
        return;
    }
    if (parts.value(0) == QLatin1String("alter")) {
        // another workstation changing the articles' columns: the whole table held for MS
        // milliseconds, then the change given up
        c.BeginTrans();
        c.Execute(QStringLiteral("ALTER TABLE Articoli ADD %1 NVARCHAR(10)").arg(parts.value(2)));
        std::fputs("ALTERED\n", stdout);
        std::fflush(stdout);
        QThread::msleep(ulong(parts.value(1).toInt()));
        c.RollbackTrans();
        return;
    }
    const int n = parts.value(1).toInt();
    const QString me = parts.value(2);
    if (parts.value(0) == QLatin1String("turns")) {
        // transactions that wait on nobody, one after another: this process's own article
        // written, the catalogue read on another connection of the thread, the numbering taken
        db::Connection reader;
        reader.Open(cs);
        int refused = 0;
        for (int i = 0; i < n; ++i) {
            c.BeginEngineTrans();
            try {
                c.Execute(QStringLiteral("UPDATE Articoli SET Qta = Qta + 1 WHERE Id = ?"), {me.toInt()});
                reader.Execute(QStringLiteral("SELECT COUNT(*) FROM Articoli"));
                c.holdNumbering(QStringLiteral("Articoli"));
                c.CommitTrans();
            } catch (const db::DbException &e) {
                ASSERT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
                ++refused;
                c.RollbackTrans();
                if (refused <= n)
                    --i; // made again, so that every process writes its share
            }
        }
        std::fputs(QStringLiteral("DONE %1\n").arg(refused).toUtf8().constData(), stdout);
        return;
    }
    if (parts.value(0) == QLatin1String("contend")) {
        // "contend:N:ME:ROWS": N locked increments spread over the first ROWS articles, each made
        // again until it is granted. Told line by line, with the moments of the machine's
        // steady clock (nanoseconds, the same for every process): "HOLD row from to" for each
        // increment made, from its lock request to its commit, and "REFUSED row from to holder"
        // for each refusal, from the request to the moment its holder was named (after the
        // rollback, as the lock box asks), holder empty when it named nobody.
        const int rows = parts.value(3).toInt();
        const auto now = [] { return std::chrono::steady_clock::now().time_since_epoch().count(); };
        QByteArray told;
        for (int i = 0; i < n; ++i) {
            const int id = 1 + (i * 7 + me.mid(1).toInt() * 3) % rows;
            for (;;) {
                const qint64 from = now();
                c.BeginTrans();
                try {
                    db::Recordset rs;
                    rs.Open(QStringLiteral("SELECT * FROM Articoli WHERE Id = ?"), c, db::adOpenKeyset,
                            db::adLockPessimistic, {id});
                    rs.fields()[QStringLiteral("Qta")].setValue(rs.value(QStringLiteral("Qta")).toInt() + 1);
                    rs.Update();
                    c.CommitTrans();
                    told += "HOLD " + QByteArray::number(id) + ' ' + QByteArray::number(from) + ' ' +
                            QByteArray::number(now()) + '\n';
                    break;
                } catch (const db::DbException &e) {
                    ASSERT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
                    c.RollbackTrans();
                    QString named;
                    try {
                        if (const std::optional<db::LockHolder> holder = c.lockHolder())
                            named = holder->login;
                    } catch (const db::DbException &) {
                    }
                    told += "REFUSED " + QByteArray::number(id) + ' ' + QByteArray::number(from) + ' ' +
                            QByteArray::number(now()) + ' ' + named.toUtf8() + '\n';
                }
            }
        }
        std::fputs((told + "DONE\n").constData(), stdout);
        return;
    }
    if (parts.value(0) == QLatin1String("compete")) {
        int wrong = 0, granted = 0;
        for (int i = 0; i < n; ++i) {
            c.BeginTrans();
            try {
                db::Recordset rs;
                rs.Open(QStringLiteral("SELECT * FROM Articoli WHERE Id = 1"), c, db::adOpenKeyset,
                        db::adLockPessimistic);
                ++granted;
            } catch (const db::DbException &e) {
                ASSERT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
                const std::optional<db::LockHolder> holder = c.lockHolder();
                if (holder && holder->login != QLatin1String("KEEPER"))
                    ++wrong;
            }
            c.RollbackTrans();
        }
        std::fputs(QStringLiteral("DONE %1 %2\n").arg(granted).arg(wrong).toUtf8().constData(), stdout);
        return;
    }
    int refusals = 0, wrongHolder = 0;
    for (int i = 0; i < n; ++i) {
        const int id = 1 + i % 3;
        for (;;) {
            c.BeginTrans();
            try {
                db::Recordset rs;
                rs.Open(QStringLiteral("SELECT * FROM Articoli WHERE Id = ?"), c, db::adOpenKeyset,
                        db::adLockPessimistic, {id});
                rs.fields()[QStringLiteral("Qta")].setValue(rs.value(QStringLiteral("Qta")).toInt() + 1);
                rs.Update();
                c.CommitTrans();
                break;
            } catch (const db::DbException &e) {
                ASSERT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
                ++refusals;
                try {
                    const std::optional<db::LockHolder> holder = c.lockHolder();
                    if (holder && (holder->login == me || !holder->login.startsWith(u'P')))
                        ++wrongHolder;
                } catch (const db::DbException &) {
                }
                c.RollbackTrans();
                QThread::usleep(200);
            }
        }
    }
    std::fputs(QStringLiteral("DONE %1 %2\n").arg(refusals).arg(wrongHolder).toUtf8().constData(), stdout);
}

namespace
{
QProcess *startChild(const QString &task, const QString &cs, const QString &root, QObject *parent)
{
    auto *child = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZAVRO_LOCK_CHILD_TASK"), task);
    env.insert(QStringLiteral("ZAVRO_LOCK_CHILD_CS"), cs);
    env.insert(QStringLiteral("ZAVRO_LOCK_CHILD_ROOT"), root);
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RowLockChild.RunsItsTask")});
    return child;
}

// The child's output up to `word`, with its error output when it never says it.
QByteArray outputUntil(QProcess *writer, const QByteArray &word)
{
    QByteArray out;
    while (!out.contains(word) && writer->waitForReadyRead(20000))
        out += writer->readAllStandardOutput();
    return out.contains(word) ? out : out + writer->readAllStandardError();
}

QByteArray outputUntilWritten(QProcess *writer)
{
    return outputUntil(writer, "WRITTEN");
}

// The articles as a new process opening the catalogue reads them.
QStringList rowsOfANewProcess(const QString &cs, const QString &root, QObject *owner)
{
    QProcess *reader = startChild(QStringLiteral("rows"), cs, root, owner);
    EXPECT_TRUE(reader->waitForFinished(20000));
    const QByteArray text = reader->readAllStandardOutput();
    const qsizetype at = text.indexOf("ROWS:");
    EXPECT_GE(at, 0) << text.toStdString();
    if (at < 0)
        return {};
    const QByteArray line = text.mid(at + 5);
    return QString::fromUtf8(line.left(line.indexOf('\n')).trimmed()).split(u';');
}
// The articles as a new process reads them once a killed writer is gone: at once on the
// embedded engine; the server notices the lost client a moment later, so its rows are read
// again until they are `expected` (or a while has passed).
QStringList rowsOnceTheWriterIsGone(const QString &cs, const QString &root, QObject *owner, bool server,
                                    const QStringList &expected)
{
    QStringList seen;
    for (int attempt = 0; attempt < 100; ++attempt) {
        seen = rowsOfANewProcess(cs, root, owner);
        if (seen == expected || !server)
            break;
        QThread::msleep(50);
    }
    return seen;
}
} // namespace

TEST_F(RowLockTest, AHolderKilledMidTransactionLeavesTheCatalogueAsBeforeAndNoLock)
{
    const QStringList before = articleRows(conn);
    QObject owner;
    // an edit transaction and one that waits on nobody
    for (const char *task : {"write", "write-engine"}) {
        SCOPED_TRACE(task);
        QProcess *writer =
            startChild(QString::fromLatin1(task), csOf(QStringLiteral("ALICE@ws-a")), engine().root(), &owner);
        const QByteArray out = outputUntilWritten(writer);
        ASSERT_TRUE(out.contains("WRITTEN")) << out.toStdString();
        writer->kill(); // SIGKILL
        ASSERT_TRUE(writer->waitForFinished(20000));

        // a new process opening the catalogue finds it as before
        EXPECT_EQ(rowsOnceTheWriterIsGone(csOf(QStringLiteral("CARLA@ws-c")), engine().root(), &owner,
                                          engine().isPostgres(), before),
                  before);
        db::Connection bob;
        bob.Open(csOf(QStringLiteral("BOB@ws-b")));
        expectLockedOnceReleased(bob, 1);
        // and this process writes the rows again
        EXPECT_EQ(bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = Qta WHERE Id IN (1, 2)")), 2);
    }
}

// A transaction begun while the holder lived locks a row the holder changed and died with:
// it gets the row as it was before, and what it then saves is not undone later.
TEST_F(RowLockTest, ALockOnARowAKilledHolderChangedReadsItAsBeforeAndKeepsTheNewSave)
{
    QObject owner;
    QProcess *writer = startChild(QStringLiteral("write"), csOf(QStringLiteral("ALICE@ws-a")), engine().root(), &owner);
    const QByteArray out = outputUntilWritten(writer);
    ASSERT_TRUE(out.contains("WRITTEN")) << out.toStdString();
    db::Connection bob;
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    bob.BeginTrans();
    bob.Execute(QStringLiteral("SELECT COUNT(*) FROM Articoli"));
    writer->kill(); // SIGKILL
    ASSERT_TRUE(writer->waitForFinished(20000));

    db::RecordsetPtr held;
    for (int attempt = 0; attempt < 100 && !held; ++attempt) {
        try {
            held = lockArticle(bob, 1);
        } catch (const db::DbException &e) {
            ASSERT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
            ASSERT_TRUE(engine().isPostgres()) << "the embedded engine kept the lock of a process gone";
            QThread::msleep(50); // the server notices the lost client a moment later
        }
    }
    ASSERT_TRUE(held);
    ASSERT_EQ(held->RecordCount(), 1);
    EXPECT_EQ(held->value(QStringLiteral("Descr")).toString(), QStringLiteral("Vite"));
    EXPECT_EQ(held->value(QStringLiteral("Qta")).toInt(), 10);
    held->fields()[QStringLiteral("Qta")].setValue(77);
    held->Update();
    bob.CommitTrans();

    // a new process opening the catalogue finds the dead holder's work undone and bob's save
    const QStringList rows = rowsOfANewProcess(csOf(QStringLiteral("CARLA@ws-c")), engine().root(), &owner);
    ASSERT_EQ(rows.size(), 3) << rows.join(u';').toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("1|A001|Vite|77"));
}

// Sessions open before a writer was killed: one that read the writer's rows before the kill
// and one that did nothing. Both read the rows as before once it is gone, and write at once,
// rows the dead transaction changed and rows it never touched; the repair stays.
TEST_F(RowLockTest, SessionsOpenBeforeAWriterWasKilledReadAndWriteTheRepairedRows)
{
    const QStringList before = articleRows(conn);
    db::Connection bob, carla;
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    carla.Open(csOf(QStringLiteral("CARLA@ws-c")));
    QObject owner;
    QProcess *writer = startChild(QStringLiteral("write"), csOf(QStringLiteral("ALICE@ws-a")), engine().root(), &owner);
    const QByteArray out = outputUntilWritten(writer);
    ASSERT_TRUE(out.contains("WRITTEN")) << out.toStdString();
    // SQLite shows a transaction's writes to readers as they are made; the server its commits
    EXPECT_EQ(articleRows(bob) == before, engine().isPostgres());
    writer->kill(); // SIGKILL
    ASSERT_TRUE(writer->waitForFinished(20000));

    for (db::Connection *reader : {&carla, &bob}) {
        QStringList seen;
        for (int attempt = 0; attempt < 100; ++attempt) {
            seen = articleRows(*reader);
            if (seen == before || !engine().isPostgres())
                break;
            QThread::msleep(50); // the server notices the lost client a moment later
        }
        EXPECT_EQ(seen, before);
    }
    // rows the dead transaction changed (1), deleted (2) and never touched (none of them: a new
    // one), by statement, through a recordset on a pooled session, and inside a transaction
    for (int attempt = 0; attempt < 100; ++attempt) {
        try {
            EXPECT_EQ(bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 41 WHERE Id = 1")), 1);
            break;
        } catch (const db::DbException &e) {
            ASSERT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
            ASSERT_TRUE(engine().isPostgres()) << "a write after the repair was refused";
            QThread::msleep(50);
        }
    }
    EXPECT_EQ(carla.Execute(QStringLiteral("UPDATE Articoli SET Qta = 42 WHERE Id = 2")), 1);
    auto pooled = std::make_shared<db::Recordset>();
    pooled->Open(QStringLiteral("SELECT * FROM Articoli WHERE Id = 3"), csOf(QStringLiteral("DINO@ws-d")));
    pooled->fields()[QStringLiteral("Qta")].setValue(43);
    pooled->Update();
    bob.BeginTrans();
    bob.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr, Qta) VALUES ('N002', 'Dopo', 44)"));
    bob.CommitTrans();
    const QStringList expected = {QStringLiteral("1|A001|Vite|41"), QStringLiteral("2|a002|Bullone  |42"),
                                  QStringLiteral("3|B003||43")};
    QStringList after = articleRows(carla);
    ASSERT_EQ(after.size(), 4) << after.join(u';').toStdString();
    EXPECT_EQ(after.mid(0, 3), expected);
    EXPECT_TRUE(after[3].endsWith(QStringLiteral("|N002|Dopo|44"))) << after[3].toStdString();
    // and so they stay, for a process that opens the catalogue afterwards
    EXPECT_EQ(rowsOfANewProcess(csOf(QStringLiteral("EVA@ws-e")), engine().root(), &owner), after);
}

// A session open before a writer was killed, that reads nothing after it: its transaction
// that waits on nobody writes on the rows as before the dead transaction, which are put back
// before its first write, and the repair and the write stay.
TEST_F(RowLockTest, AnEngineTransactionOpenedAfterAWriterWasKilledWritesOnTheRepairedRows)
{
    const QStringList before = articleRows(conn);
    db::Connection dora;
    dora.Open(csOf(QStringLiteral("DORA@ws-d")));
    QObject owner;
    QProcess *writer = startChild(QStringLiteral("write"), csOf(QStringLiteral("ALICE@ws-a")), engine().root(), &owner);
    const QByteArray out = outputUntilWritten(writer);
    ASSERT_TRUE(out.contains("WRITTEN")) << out.toStdString();
    writer->kill(); // SIGKILL
    ASSERT_TRUE(writer->waitForFinished(20000));

    for (int attempt = 0;; ++attempt) {
        try {
            dora.BeginEngineTrans();
            EXPECT_EQ(dora.Execute(QStringLiteral("UPDATE Articoli SET Qta = Qta + 1 WHERE Id = 1")), 1);
            dora.CommitTrans();
            break;
        } catch (const db::DbException &e) {
            if (dora.inTransaction())
                dora.RollbackTrans();
            // the server notices the lost client a moment later
            ASSERT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
            ASSERT_TRUE(engine().isPostgres() && attempt < 100) << "a write after the writer died was refused";
            QThread::msleep(50);
        }
    }
    QStringList expected = before;
    QStringList first = expected[0].split(u'|');
    first.last() = QString::number(first.last().toInt() + 1);
    expected[0] = first.join(u'|');
    EXPECT_EQ(articleRows(dora), expected);
    EXPECT_EQ(rowsOfANewProcess(csOf(QStringLiteral("EVA@ws-e")), engine().root(), &owner), expected);
}

TEST_F(RowLockTest, ConcurrentIncrementsUnderTheLockLoseNothing)
{
    constexpr int processes = 4, each = 75;
    const int before = scalar(QStringLiteral("SELECT SUM(Qta) FROM Articoli")).toInt();
    QObject owner;
    QList<QProcess *> children;
    for (int p = 0; p < processes; ++p)
        children << startChild(QStringLiteral("count:%1:P%2").arg(each).arg(p), csOf(QStringLiteral("P%1@ws").arg(p)),
                               engine().root(), &owner);
    int refusals = 0;
    for (QProcess *child : std::as_const(children)) {
        ASSERT_TRUE(child->waitForFinished(120000));
        const QByteArray text = child->readAllStandardOutput();
        const qsizetype at = text.indexOf("DONE ");
        ASSERT_GE(at, 0) << text.toStdString() << child->readAllStandardError().toStdString();
        const QList<QByteArray> parts = text.mid(at + 5).trimmed().split(' ');
        refusals += parts.value(0).toInt();
        EXPECT_EQ(parts.value(1).toInt(), 0) << "a refusal named a connection that did not hold the row";
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(Qta) FROM Articoli")).toInt(), before + processes * each)
        << refusals << " refusals";
}

// Eight workstations taking locked increments (lock, read, + 1, write, commit; the refused one
// asks again) on ten shared rows: no increment is lost, and every refusal names the workstation
// that held that very row at that moment (one whose increment of the row, from its request to
// its commit, overlaps the refusal, from its request to the naming), never nobody and never a
// workstation busy with another row.
TEST_F(RowLockTest, UnderContentionEveryRefusalNamesTheHolderOfThatRow)
{
    constexpr int processes = 8, each = 150, rows = 10;
    for (int id = 4; id <= rows; ++id)
        conn.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr, Qta) VALUES (?, ?, 0)"),
                     {QStringLiteral("C%1").arg(id), QStringLiteral("conteso")});
    ASSERT_EQ(scalar(QStringLiteral("SELECT MAX(Id) FROM Articoli")).toInt(), rows);
    const int before = scalar(QStringLiteral("SELECT SUM(Qta) FROM Articoli")).toInt();
    QObject owner;
    QList<QProcess *> children;
    for (int p = 0; p < processes; ++p)
        children << startChild(QStringLiteral("contend:%1:P%2:%3").arg(each).arg(p).arg(rows),
                               csOf(QStringLiteral("P%1@ws").arg(p)), engine().root(), &owner);
    struct Hold {
        qint64 from, to;
    };
    QHash<QString, QMultiHash<int, Hold>> holds; // by workstation and row
    struct Refusal {
        QString who;
        int row;
        qint64 from, to;
        QString named;
    };
    QList<Refusal> refusals;
    for (int p = 0; p < processes; ++p) {
        QProcess *child = children[p];
        ASSERT_TRUE(child->waitForFinished(120000));
        const QByteArray text = child->readAllStandardOutput();
        ASSERT_TRUE(text.contains("DONE")) << text.toStdString() << child->readAllStandardError().toStdString();
        const QString who = QStringLiteral("P%1").arg(p);
        for (const QByteArray &line : text.split('\n')) {
            const QList<QByteArray> f = line.trimmed().split(' ');
            if (f.value(0) == "HOLD")
                holds[who].insert(f.value(1).toInt(), {f.value(2).toLongLong(), f.value(3).toLongLong()});
            else if (f.value(0) == "REFUSED")
                refusals << Refusal{who, f.value(1).toInt(), f.value(2).toLongLong(), f.value(3).toLongLong(),
                                    QString::fromUtf8(f.value(4))};
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(Qta) FROM Articoli")).toInt(), before + processes * each);
    ASSERT_FALSE(refusals.isEmpty()) << "the workstations never met on a row: nothing was asked of the refusals";
    QStringList wrong;
    for (const Refusal &r : std::as_const(refusals)) {
        bool held = false;
        for (const Hold &h : holds.value(r.named).values(r.row))
            held = held || (h.from <= r.to && r.from <= h.to);
        if (!held)
            wrong << QStringLiteral("%1 refused on row %2 named \"%3\"").arg(r.who).arg(r.row).arg(r.named);
    }
    EXPECT_EQ(wrong.mid(0, 10), QStringList()) << wrong.size() << " of " << refusals.size() << " refusals";
}

// A transaction that waits on nobody (a posting) meets the numbering or a row another such
// transaction of another workstation holds: it waits, and goes on once that one has ended, with
// the row as that one left it (nothing lost); a holder that keeps them longer than the engine
// lock wait refuses it when the wait runs out, naming the holder. A user's transaction holding
// them (a card being edited) refuses it at once, naming the user, and so does any holder a
// user's own transaction meets.
TEST_F(RowLockTest, AnEngineTransactionWaitsForAnotherNotForAUser)
{
    db::setEngineLockWait(2);
    struct Restore {
        ~Restore() { db::setEngineLockWait(db::defaultEngineLockWait); }
    } restore;
    const struct {
        const char *request;
        std::function<void(db::Connection &)> run;
    } requests[] = {
        {"numbering", [](db::Connection &c) { c.holdNumbering(QStringLiteral("Articoli")); }},
        {"lock", [](db::Connection &c) { lockArticle(c, 1); }},
        {"write",
         [](db::Connection &c) { c.Execute(QStringLiteral("UPDATE Articoli SET Qta = Qta + 10 WHERE Id = 1")); }},
    };
    enum Outcome { Goes, RefusedAtOnce, WaitRanOut };
    const struct {
        const char *holder; // the child's task
        bool engine;        // this side's transaction waits on nobody
        Outcome outcome;
    } cases[] = {
        {"hold:engine:400", true, Goes},
        {"hold:user:0", true, RefusedAtOnce},
        {"hold:engine:0", true, WaitRanOut},
        {"hold:engine:0", false, RefusedAtOnce},
    };
    QObject owner;
    for (const auto &c : cases) {
        for (const auto &r : requests) {
            // a user's write waits for the embedded engine's file, whose writer the holder keeps
            if (!c.engine && QLatin1String(r.request) == QLatin1String("write"))
                continue;
            SCOPED_TRACE(std::string(c.holder) + (c.engine ? " engine " : " user ") + r.request);
            const int before = scalar(QStringLiteral("SELECT Qta FROM Articoli WHERE Id = 1")).toInt();
            QProcess *holder =
                startChild(QLatin1String(c.holder), csOf(QStringLiteral("ALICE@ws-a")), engine().root(), &owner);
            QByteArray out;
            while (!out.contains("HELD") && holder->waitForReadyRead(20000))
                out += holder->readAllStandardOutput();
            ASSERT_TRUE(out.contains("HELD")) << out.toStdString() << holder->readAllStandardError().toStdString();
            db::Connection bob;
            bob.Open(csOf(QStringLiteral("BOB@ws-b")));
            if (c.engine)
                bob.BeginEngineTrans();
            else
                bob.BeginTrans();
            try {
                r.run(bob);
                EXPECT_EQ(c.outcome, Goes) << "not refused";
                bob.CommitTrans();
                // the holder's change kept, this one's made on the row as the holder left it
                const int added = QLatin1String(r.request) == QLatin1String("write") ? 11 : 1;
                EXPECT_EQ(scalar(QStringLiteral("SELECT Qta FROM Articoli WHERE Id = 1")).toInt(), before + added);
            } catch (const db::DbException &e) {
                EXPECT_NE(c.outcome, Goes) << e.what();
                EXPECT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
                const std::optional<db::LockHolder> named = bob.lockHolder();
                ASSERT_TRUE(named.has_value());
                EXPECT_EQ(named->login, QStringLiteral("ALICE"));
                EXPECT_EQ(named->waitsOnNobody, QByteArray(c.holder).contains("engine"));
                if (c.outcome == WaitRanOut)
                    EXPECT_GE(named->waitedSeconds, 2);
                else
                    EXPECT_EQ(named->waitedSeconds, 0);
                bob.RollbackTrans();
            }
            holder->closeWriteChannel();
            ASSERT_TRUE(holder->waitForFinished(20000));
            EXPECT_EQ(holder->exitCode(), 0) << holder->readAllStandardOutput().toStdString();
        }
    }
}

// Workstations posting in turn: each of three processes runs short transactions that wait on
// nobody, one after another, each writing its own article and then taking the table's
// numbering after another connection of its thread has read the catalogue (so that, on the
// embedded engine, the transaction holds rows without the file's writer, as a posting does
// once it has let the writer go). However the end of one meets another's request, and its
// question about the holder, no transaction is refused: each waits for the one before it, and
// every write is kept.
TEST_F(RowLockTest, EngineTransactionsTakingTheNumberingInTurnNeverRefuseEachOther)
{
    constexpr int processes = 3, each = 400;
    const QVariantList before = column(QStringLiteral("SELECT Qta FROM Articoli ORDER BY Id"));
    ASSERT_EQ(before.size(), processes);
    QObject owner;
    QList<QProcess *> children;
    for (int p = 0; p < processes; ++p)
        children << startChild(QStringLiteral("turns:%1:%2").arg(each).arg(p + 1),
                               csOf(QStringLiteral("P%1@ws").arg(p)), engine().root(), &owner);
    for (QProcess *child : std::as_const(children)) {
        ASSERT_TRUE(child->waitForFinished(300000));
        const QByteArray text = child->readAllStandardOutput();
        const qsizetype at = text.indexOf("DONE ");
        ASSERT_GE(at, 0) << text.toStdString() << child->readAllStandardError().toStdString();
        EXPECT_EQ(text.mid(at + 5, text.indexOf('\n', at) - at - 5).toInt(), 0) << "transactions refused";
    }
    const QVariantList after = column(QStringLiteral("SELECT Qta FROM Articoli ORDER BY Id"));
    ASSERT_EQ(after.size(), processes);
    for (int p = 0; p < processes; ++p)
        EXPECT_EQ(after[p].toInt(), before[p].toInt() + each) << "article " << p + 1;
}

// One connection keeps a row while two processes ask for it, over and over: every refusal
// names the keeper or nobody, never the other asker (whose request is being refused).
TEST_F(RowLockTest, ARefusalNamesTheKeeperNeverAnotherAsker)
{
    constexpr int asks = 400;
    db::Connection keeper;
    keeper.Open(csOf(QStringLiteral("KEEPER@ws-k")));
    lockArticle(keeper, 1);
    QObject owner;
    QList<QProcess *> children;
    for (int p = 0; p < 2; ++p)
        children << startChild(QStringLiteral("compete:%1:P%2").arg(asks).arg(p), csOf(QStringLiteral("P%1@ws").arg(p)),
                               engine().root(), &owner);
    for (QProcess *child : std::as_const(children)) {
        ASSERT_TRUE(child->waitForFinished(300000));
        const QByteArray text = child->readAllStandardOutput();
        const qsizetype at = text.indexOf("DONE ");
        ASSERT_GE(at, 0) << text.toStdString() << child->readAllStandardError().toStdString();
        const QList<QByteArray> parts = text.mid(at + 5).trimmed().split(' ');
        EXPECT_EQ(parts.value(0).toInt(), 0) << "the kept row was granted";
        EXPECT_EQ(parts.value(1).toInt(), 0) << "refusals that named the other asker";
    }
    keeper.CommitTrans();
}

// Another installation on the same server (a database of its own, its catalogues alike) has a
// workstation holding the same row of the same table, since before the holder here took it:
// a refusal here names the holder here, never the other installation's.
TEST_F(RowLockTest, ARefusalNeverNamesAHolderOfAnotherInstallationOnTheServer)
{
    if (!engine().isPostgres())
        GTEST_SKIP() << "an installation on the embedded engine is a folder of its own, with its own locks";
    const QString admin = QStringLiteral("pg:dbname=postgres");
    const QString otherDatabase = testsupport::uniqueDatabaseName(QStringLiteral("zavro_other"));
    db::createPostgresDatabase(admin, otherDatabase);
    const std::shared_ptr<void> dropOther(nullptr, [&](void *) { db::dropPostgresDatabase(admin, otherDatabase); });
    db::ConnectionString other = db::ConnectionString::parse(csOf(QStringLiteral("CARLA@ws-c")));
    other.set(QStringLiteral("Data Source"), QStringLiteral("pg:dbname=") + otherDatabase);
    {
        db::createCatalogue(db::targetOf(other.toString()));
        const auto session = db::openSession(db::targetOf(other.toString()));
        for (const QString &definition : db::splitScript(dbtest::articoliDefinition))
            db::createFromDefinition(*session, definition);
    }
    db::Connection carla;
    carla.Open(other.toString());
    carla.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr, Qta) VALUES ('A001', 'Vite', 1)"));
    ASSERT_EQ(lockArticle(carla, 1)->RecordCount(), 1);

    expectRefusalsNameAliceForArticleOne();
    carla.RollbackTrans();
    carla.Close();
}

// A session handed out by the pool refuses a held row at once, whatever lock time-out a
// statement gave it while it was out before.
TEST_F(RowLockTest, APooledSessionStartsWithTheProgramsLockTimeout)
{
    db::Connection alice;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    lockArticle(alice, 1);
    const QString bob = csOf(QStringLiteral("BOB@ws-b"));
    db::Session *first = nullptr;
    {
        const std::shared_ptr<db::Session> s = db::pooledSession(bob);
        first = s.get();
        s->execute(QStringLiteral("SET LOCK_TIMEOUT -1")); // wait for ever
    }
    const std::shared_ptr<db::Session> s = db::pooledSession(bob);
    ASSERT_EQ(s.get(), first) << "the pool handed out another session";
    s->setCommandTimeout(60); // should it wait, it fails at last rather than hang
    s->begin();
    expectRefusedAtOnce([&] { s->execute(QStringLiteral("UPDATE Articoli SET Qta = 1 WHERE Id = 1")); });
    s->rollback();
    alice.CommitTrans();
}

namespace rowlock_long
{

// The locks held on the catalogue for `c`: on PostgreSQL those of its server process; on
// SQLite those the system keeps in the catalogue's lock registry file (of every connection:
// the system's lock table names no owner of such a lock), which every new lock is checked
// against one by one.
int locksHeld(db::Connection &c, const QString &cs, bool postgres)
{
    if (postgres) {
        const db::QueryResult r =
            c.session()->executeNative(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = pg_backend_pid()"));
        return r.cells.value(0).toInt();
    }
    struct stat st;
    const QByteArray file = db::RowLockFile::lockFileOf(db::hostPath(db::targetOf(cs).storedFile)).toLocal8Bit();
    if (::stat(file.constData(), &st) != 0)
        return -1;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino));
    int n = 0;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields[1] != "->" && fields[5].endsWith(inode))
            ++n;
    }
    return n;
}

// Adds `rows` articles R00000… (committed), whose Qta is their number.
void addArticles(db::Connection &c, int rows)
{
    c.BeginTrans();
    for (int i = 0; i < rows; ++i)
        c.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr, Qta) VALUES (?, 'Riga', ?)"),
                  {QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')), i});
    c.CommitTrans();
}

// Inside the transaction open on `c`, changes every article R… once by statement and once
// through a recordset, as a posting or a rebuild writes its rows.
void writeArticles(db::Connection &c, int rows)
{
    for (int i = 0; i < rows; ++i)
        c.Execute(QStringLiteral("UPDATE Articoli SET Qta = Qta + 1 WHERE Codice = ?"),
                  {QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'))});
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(QStringLiteral("SELECT * FROM Articoli WHERE Codice LIKE 'R%' ORDER BY Id"), c, db::adOpenKeyset,
             db::adLockOptimistic);
    for (; !rs->Eof(); rs->MoveNext()) {
        rs->fields()[QStringLiteral("Qta")].setValue(rs->value(QStringLiteral("Qta")).toInt() + 1);
        rs->Update();
    }
}

// The id of article R… number `n`, as `c` sees it.
int articleId(db::Connection &c, int n)
{
    return c
        .OpenRecordset(QStringLiteral("SELECT Id FROM Articoli WHERE Codice = ?"),
                       {QStringLiteral("R%1").arg(n, 5, 10, QLatin1Char('0'))})
        ->fields()[0]
        .Value()
        .toInt();
}

qint64 articleSum(db::Connection &c)
{
    return c.OpenRecordset(QStringLiteral("SELECT SUM(Qta) FROM Articoli WHERE Codice LIKE 'R%'"))
        ->fields()[0]
        .Value()
        .toLongLong();
}

} // namespace rowlock_long

TEST_F(RowLockTest, ATransactionOfManyRowsHoldsAFewLocksWhateverItsSize)
{
    constexpr int rows = 2500;
    const qint64 sum = qint64(rows) * (rows - 1) / 2;
    const bool postgres = engine().isPostgres();
    db::Connection alice, bob;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    rowlock_long::addArticles(conn, rows);
    const int idle = rowlock_long::locksHeld(alice, cs, postgres);
    ASSERT_GE(idle, 0);

    alice.BeginTrans();
    rowlock_long::writeArticles(alice, rows);
    // a bounded number of locks (the registry's, or the server's tags), so that each new one
    // costs the same and the server's lock table does not run out
    EXPECT_LE(rowlock_long::locksHeld(alice, cs, postgres), idle + db::rowClaimsBeforeTableClaim + 64);
    EXPECT_EQ(rowlock_long::articleSum(alice), sum + 2 * rows);
    if (postgres) {
        // the server locks rows by themselves: another row of the table stays free
        EXPECT_EQ(bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 5 WHERE Id = 2")), 1);
    } else {
        // SQLite claims the table: its other rows wait for the end of the transaction, and
        // the refusal names the holder
        expectRefusedAtOnce([&] { bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 5 WHERE Id = 2")); });
        expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
    }
    // rows written early and late in the transaction are refused on both engines, naming the
    // holder
    for (const int n : {7, 2000}) {
        SCOPED_TRACE(n);
        const int id = rowlock_long::articleId(alice, n);
        expectRefusedAtOnce([&] { lockArticle(bob, id); });
        expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
        bob.RollbackTrans();
    }
    alice.RollbackTrans();
    EXPECT_EQ(rowlock_long::articleSum(bob), sum);
    // a read of the other connection still under way in the background may hold its place a
    // moment longer; the transaction's own locks never come back
    int held = rowlock_long::locksHeld(alice, cs, postgres);
    for (int wait = 0; wait < 100 && held > idle + 2; ++wait) {
        QThread::msleep(10);
        held = rowlock_long::locksHeld(alice, cs, postgres);
    }
    EXPECT_LE(held, idle + 2) << "the two connections' places at most";

    // committed, the table is free again
    alice.BeginTrans();
    rowlock_long::writeArticles(alice, rows);
    alice.CommitTrans();
    EXPECT_EQ(bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 6 WHERE Id = 2")), 1);
    EXPECT_EQ(rowlock_long::articleSum(bob), sum + 2 * rows);
}

// A long transaction on a table where another connection keeps a row: the other connection
// keeps its row, the transaction claims the rest of the table around it, in a few locks
// (SQLite; the server locks rows by themselves), and each refusal names the right holder.
TEST_F(RowLockTest, ATableWithARowOfAnotherConnectionIsClaimedAroundIt)
{
    constexpr int rows = 2 * db::rowClaimsBeforeTableClaim + 10;
    const bool postgres = engine().isPostgres();
    db::Connection alice, bob;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    rowlock_long::addArticles(conn, rows);
    auto held = lockArticle(bob, 1);
    const int idle = rowlock_long::locksHeld(alice, cs, postgres);
    alice.BeginTrans();
    rowlock_long::writeArticles(alice, rows);
    if (!postgres) {
        EXPECT_LE(rowlock_long::locksHeld(alice, cs, postgres), idle + 8) << "one lock per row";
    }
    // bob keeps his row
    expectRefusedAtOnce([&] { lockArticle(alice, 1); });
    expectHolder(alice, QStringLiteral("BOB"), QStringLiteral("ws-b"));
    // the rows alice wrote are hers, and on SQLite the rest of the table too
    const int written = rowlock_long::articleId(alice, 3);
    expectRefusedAtOnce([&] { lockArticle(bob, written); });
    expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
    expectRefusedAtOnce([&] { bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 5 WHERE Id = ?"), {written}); });
    if (postgres) {
        EXPECT_EQ(bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 5 WHERE Id = 2")), 1);
    } else {
        expectRefusedAtOnce([&] { bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 5 WHERE Id = 2")); });
        expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
    }
    alice.CommitTrans();
    EXPECT_EQ(bob.Execute(QStringLiteral("UPDATE Articoli SET Qta = 5 WHERE Id = 2")), 1);
    bob.CommitTrans();
    EXPECT_EQ(rowlock_long::articleSum(bob), qint64(rows) * (rows - 1) / 2 + 2 * rows);
}

// Two companies' catalogues of one installation have tables of the same name: a workstation
// of the other company holding the row of the same key, and so many rows of the table that its
// transaction tags the table as a whole, since before the holder here took the row, is never
// named for it.
TEST_F(RowLockTest, ARefusalNeverNamesAHolderOfTheSameRowOfAnotherCatalogue)
{
    constexpr int rows = 2 * db::rowClaimsBeforeTableClaim + 10;
    db::ConnectionString other = db::ConnectionString::parse(
        engine().createCatalogue(QStringLiteral("DIZIONARI002"), {dbtest::articoliDefinition}));
    other.set(QStringLiteral("Application Name"), QStringLiteral("CARLA@ws-c"));
    db::Connection carla;
    carla.Open(other.toString());
    carla.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr, Qta) VALUES ('A001', 'Vite', 1)"));
    rowlock_long::addArticles(carla, rows);
    ASSERT_EQ(lockArticle(carla, 1)->RecordCount(), 1);
    rowlock_long::writeArticles(carla, rows);
    expectRefusalsNameAliceForArticleOne();
    carla.RollbackTrans();
}

// One statement that changes more rows of a table than the registry claims one by one, while
// another workstation holds one of them (before or after the point where the table would be
// claimed whole): in an engine and in an edit transaction it is refused at once, names the
// holder and leaves none of its rows; the transaction goes on. A statement that adds as many
// new rows meanwhile succeeds around the held row. Once the holder has let go, the refused
// statement succeeds and its rows are the transaction's until it ends.
TEST_F(RowLockTest, AStatementOfManyRowsRefusedByAHeldRowLeavesNoneOfThem)
{
    constexpr int rows = 3 * db::rowClaimsBeforeTableClaim;
    const qint64 sum = qint64(rows) * (rows - 1) / 2;
    rowlock_long::addArticles(conn, rows);
    const QString others = QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice NOT LIKE 'R%'");
    const int othersBefore = scalar(others).toInt();
    const auto elsewhere = [](const std::function<void()> &work) { std::thread(work).join(); };
    const QList<std::pair<const char *, QString>> statements = {
        {"an update", QStringLiteral("UPDATE Articoli SET Qta = Qta + 1 WHERE Codice LIKE 'R%'")},
        {"a deletion", QStringLiteral("DELETE FROM Articoli WHERE Codice LIKE 'R%'")},
    };
    for (const bool engineTransaction : {true, false}) {
        for (const int heldRow : {0, 2 * db::rowClaimsBeforeTableClaim}) {
            for (const auto &[name, statement] : statements) {
                SCOPED_TRACE(std::string(name) +
                             (engineTransaction ? " in an engine transaction"
                                                : " in an edit "
                                                  "transaction") +
                             ", held row " + std::to_string(heldRow));
                db::Connection alice, bob;
                alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
                const int heldId = rowlock_long::articleId(alice, heldRow);
                elsewhere([&] {
                    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
                    lockArticle(bob, heldId);
                });
                if (engineTransaction)
                    alice.BeginEngineTrans();
                else
                    alice.BeginTrans();
                expectRefusedAtOnce([&] { alice.Execute(statement); });
                expectHolder(alice, QStringLiteral("BOB"), QStringLiteral("ws-b"));
                EXPECT_EQ(rowlock_long::articleSum(alice), sum) << "the refused statement left rows of its own";
                EXPECT_EQ(alice.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice LIKE 'R%'"))
                              ->fields()[0]
                              .Value()
                              .toInt(),
                          rows);

                // new rows past the threshold in one statement go in around the held row
                EXPECT_EQ(alice.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr, Qta) SELECT 'N' + "
                                                       "Codice, Descr, Qta FROM Articoli WHERE Codice LIKE 'R%'")),
                          rows);
                elsewhere([&] {
                    bob.RollbackTrans();
                    // the other workstation's next round trip: its rollback has reached the
                    // server before Alice asks for the row it held
                    bob.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Articoli"));
                });

                // the holder gone, the same statement succeeds and its rows are held
                EXPECT_EQ(alice.Execute(statement), rows);
                if (statement.startsWith(QLatin1String("UPDATE")))
                    elsewhere([&] {
                        expectRefusedAtOnce([&] { lockArticle(bob, heldId); });
                        expectHolder(bob, QStringLiteral("ALICE"), QStringLiteral("ws-a"));
                        bob.RollbackTrans();
                    });
                alice.RollbackTrans();
                EXPECT_EQ(rowlock_long::articleSum(alice), sum);
                EXPECT_EQ(scalar(others).toInt(), othersBefore) << "the rolled back rows are gone";
            }
        }
    }
}

namespace rowlock_long
{

// The most memory the process has held since the last call, in bytes (the system's peak of
// the resident set, set back to what is held now at each call); -1 when it cannot be told.
qint64 peakSinceLastAsked()
{
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 peak = -1;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    return peak;
}

} // namespace rowlock_long

// Outside a transaction a statement of many rows is still refused by a row another
// workstation holds, past the number of rows after which the table is asked whole; with no
// row held it writes its rows without holding a copy of each (a native INSERT … SELECT of a
// million rows once held gigabytes).
TEST_F(RowLockTest, AWriteOfManyRowsOutsideATransactionHonoursAHeldRowAndHoldsNoCopyOfItsRows)
{
    constexpr int rows = 3 * db::rowClaimsBeforeTableClaim;
    const qint64 sum = qint64(rows) * (rows - 1) / 2;
    rowlock_long::addArticles(conn, rows);
    const auto elsewhere = [](const std::function<void()> &work) { std::thread(work).join(); };
    db::Connection alice, bob;
    alice.Open(csOf(QStringLiteral("ALICE@ws-a")));
    const int heldId = rowlock_long::articleId(alice, 2 * db::rowClaimsBeforeTableClaim);
    elsewhere([&] {
        bob.Open(csOf(QStringLiteral("BOB@ws-b")));
        lockArticle(bob, heldId);
    });
    for (const char *statement :
         {"UPDATE Articoli SET Qta = Qta + 1 WHERE Codice LIKE 'R%'", "DELETE FROM Articoli WHERE Codice LIKE 'R%'"}) {
        SCOPED_TRACE(statement);
        expectRefusedAtOnce([&] { alice.Execute(QString::fromLatin1(statement)); });
        if (const std::optional<db::LockHolder> holder = alice.lockHolder()) {
            EXPECT_EQ(holder->login, QStringLiteral("BOB"));
        }
        EXPECT_EQ(rowlock_long::articleSum(alice), sum) << "the refused statement changed rows";
        EXPECT_EQ(count(QStringLiteral("WHERE Codice LIKE 'R%'")), rows);
    }
    elsewhere([&] {
        bob.RollbackTrans();
        bob.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Articoli"));
    });

    // every article paired with every other: rows × rows new rows in one statement
    const qint64 written = qint64(rows) * rows;
    ASSERT_GE(rowlock_long::peakSinceLastAsked(), 0) << "the process's peak memory cannot be read";
    const qint64 before = rowlock_long::peakSinceLastAsked();
    // the engine's own statement, run as the program runs it outside a transaction
    EXPECT_EQ(alice.session()
                  ->executeNative(QStringLiteral("INSERT INTO Articoli (Codice, Descr, Qta) SELECT 'N' || a.Codice || "
                                                 "b.Codice, 'Riga', a.Qta FROM Articoli a, Articoli b WHERE a.Codice "
                                                 ">= 'R' AND a.Codice < 'S' AND b.Codice >= 'R' AND b.Codice < 'S'"))
                  .affected,
              written);
    const qint64 grown = rowlock_long::peakSinceLastAsked() - before;
    EXPECT_EQ(count(QStringLiteral("WHERE Codice LIKE 'N%'")), written);
    // a copy of each row took some 800 bytes; the engine's own pages take a few megabytes
    EXPECT_LT(grown, written * 100) << grown / written << " bytes held per row written";
}

// Another process's long edit transaction, inserting row after row: while it writes, this
// workstation's writes get the file's writer each time (none waits for its end), and its reads
// show the rows as the layer shows them — on the embedded engine those written so far, all of
// them once the transaction is left idle, on the server none before the commit. Killed while
// it writes, or while idle, it leaves the catalogue as it was.
TEST_F(RowLockTest, ALongEditTransactionLetsOtherWritersThroughShowsItsRowsAndDiesWhole)
{
    const QStringList before = articleRows(conn);
    const QString stop = engine().root() + QStringLiteral("/stop-stream");
    db::Connection bob;
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    const auto theirRows = [&] {
        auto rs = bob.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM Articoli WHERE Codice LIKE 'L%'"));
        return rs->value(QStringLiteral("n")).toInt();
    };
    // this workstation writes another table of the file (the long transaction soon holds
    // every row of the articles)
    ASSERT_TRUE(db::createFromDefinition(*conn.session(), QStringLiteral("CREATE TABLE Contatori (Id INT NOT NULL "
                                                                         "PRIMARY KEY, Qta INT DEFAULT 0)")));
    conn.Execute(QStringLiteral("INSERT INTO Contatori (Id, Qta) VALUES (1, 0)"));
    const QString touch = QStringLiteral("UPDATE Contatori SET Qta = Qta + 1 WHERE Id = 1");
    QObject owner;
    for (const bool killWhileWriting : {true, false}) {
        SCOPED_TRACE(killWhileWriting ? "killed while writing" : "killed while idle");
        QFile::remove(stop);
        QProcess *writer =
            startChild(QStringLiteral("stream"), csOf(QStringLiteral("ALICE@ws-a")), engine().root(), &owner);
        QByteArray out = outputUntil(writer, "WRITING");
        ASSERT_TRUE(out.contains("WRITING")) << out.toStdString();
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(bob.Execute(touch), 1);
        if (!engine().isPostgres()) {
            // its rows so far, and later more of them: the transaction goes on meanwhile
            const int first = theirRows();
            int later = first;
            QElapsedTimer polled;
            polled.start();
            while (later == first && polled.elapsed() < 20000) {
                QThread::msleep(10);
                later = theirRows();
            }
            EXPECT_GE(first, 200);
            EXPECT_GT(later, first);
        } else {
            EXPECT_EQ(theirRows(), 0);
        }
        if (!killWhileWriting) {
            QFile file(stop);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            out += outputUntil(writer, "STOPPED");
            const qsizetype at = out.indexOf("STOPPED ");
            ASSERT_GE(at, 0) << out.toStdString();
            const int written = out.mid(at + 8, out.indexOf('\n', at) - at - 8).toInt();
            // idle: every row it wrote is shown (or none, on the server), and it keeps no writer
            int seen = theirRows();
            QElapsedTimer polled;
            polled.start();
            while (!engine().isPostgres() && seen != written && polled.elapsed() < 20000) {
                QThread::msleep(10);
                seen = theirRows();
            }
            EXPECT_EQ(seen, engine().isPostgres() ? 0 : written);
            EXPECT_EQ(bob.Execute(touch), 1);
        }
        ASSERT_EQ(writer->state(), QProcess::Running) << "the long transaction ended before it was killed";
        writer->kill(); // SIGKILL
        ASSERT_TRUE(writer->waitForFinished(20000));
        EXPECT_EQ(rowsOnceTheWriterIsGone(csOf(QStringLiteral("CARLA@ws-c")), engine().root(), &owner,
                                          engine().isPostgres(), before),
                  before);
        EXPECT_EQ(theirRows(), 0);
    }
    QFile::remove(stop);
}

// A read waits on no record, and a statement being prepared takes none, so a lock of a whole
// table that they meet (another workstation changing the table's columns, the server's
// maintenance of its own catalogues) is waited for, never taken for a held record: the read
// gives the rows once the lock is gone, whether made at once, sent ahead and collected later,
// or opened as a list, and a statement the connection has not run before writes its row.
TEST_F(RowLockTest, AReadOrANewStatementMeetingALockOfTheWholeTableWaitsForItInsteadOfBeingRefused)
{
    db::Connection bob;
    bob.Open(csOf(QStringLiteral("BOB@ws-b")));
    const QStringList before = articleRows(bob);
    ASSERT_EQ(before.size(), 3);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Qta >= ?");
    // prepared once, as a read sent ahead is
    ASSERT_EQ(bob.session()->execute(count, {0}).cells.value(0).toInt(), 3);
    // each with a column of its own: the embedded engine keeps a column added in a transaction
    for (const auto &[kind, column] : {std::pair{"at once", "Nota1"}, std::pair{"ahead", "Nota2"},
                                       std::pair{"list", "Nota3"}, std::pair{"new write", "Nota4"}}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<QProcess> alter(startChild(QStringLiteral("alter:600:") + QLatin1String(column),
                                                   csOf(QStringLiteral("ALICE@ws-a")), engine().root(), nullptr));
        const QByteArray said = outputUntil(alter.get(), "ALTERED");
        ASSERT_TRUE(said.contains("ALTERED")) << said.toStdString();
        try {
            if (qstrcmp(kind, "list") == 0)
                EXPECT_EQ(articleRows(bob), before);
            else if (qstrcmp(kind, "ahead") == 0)
                EXPECT_EQ(bob.session()->executeLater(count, {0})->result().cells.value(0).toInt(), 3);
            else if (qstrcmp(kind, "at once") == 0)
                EXPECT_EQ(bob.session()->execute(count, {0}).cells.value(0).toInt(), 3);
            else
                bob.Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descr, Qta) VALUES (?, ?, ?)"),
                            {QStringLiteral("C004"), QStringLiteral("Dado"), 7});
        } catch (const db::DbException &e) {
            ADD_FAILURE() << "refused: " << e.what();
        }
        ASSERT_TRUE(alter->waitForFinished(20000));
        EXPECT_EQ(alter->exitCode(), 0) << alter->readAllStandardError().toStdString();
    }
    EXPECT_EQ(articleRows(bob).size(), 4);
}
