// Row locks on both engines: a record held by one connection is refused at once to every
// other connection (also of another process), whose holder can be named; other rows and
// readers never wait; commit, rollback, closing and a crash all release it.

#include "DbTestBase.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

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
