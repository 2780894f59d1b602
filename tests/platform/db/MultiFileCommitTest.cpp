// A transaction that writes to two catalogues (DIZIONARI and, by its three-part name, VARIE)
// is kept or undone whole, also when its process dies on the way, an edit transaction and one
// that waits on nobody alike: on SQLite the process is ended at each write of the transaction
// in turn, from its first statement to its commit (each file is written through its
// write-ahead log), on the server before and after the commit is sent.

#include "DbTestBase.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/HostPaths.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace
{

// A file system layer of the embedded engine over its own that ends the process, as a kill
// would, at the n-th write into a write-ahead log once armed.
namespace commitcrash
{

sqlite3_vfs *real = nullptr;
sqlite3_vfs layer;
std::atomic<bool> armed{false};
std::atomic<int> crashAt{0}; // 0: count the writes only
std::atomic<int> writes{0};

struct File {
    sqlite3_file base;
    sqlite3_file *inner;
    bool log;
};

sqlite3_file *inner(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->inner;
}

int fileClose(sqlite3_file *f)
{
    const int rc = inner(f)->pMethods ? inner(f)->pMethods->xClose(inner(f)) : SQLITE_OK;
    sqlite3_free(inner(f));
    return rc;
}
int fileRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o)
{
    return inner(f)->pMethods->xRead(inner(f), b, n, o);
}
int fileWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    if (reinterpret_cast<File *>(f)->log && armed) {
        const int count = ++writes;
        if (count == crashAt)
            ::_exit(9); // as killed: nothing more is written, the system drops the locks
    }
    return inner(f)->pMethods->xWrite(inner(f), b, n, o);
}
int fileTruncate(sqlite3_file *f, sqlite3_int64 s)
{
    return inner(f)->pMethods->xTruncate(inner(f), s);
}
int fileSync(sqlite3_file *f, int flags)
{
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int fileSize(sqlite3_file *f, sqlite3_int64 *s)
{
    return inner(f)->pMethods->xFileSize(inner(f), s);
}
int fileLock(sqlite3_file *f, int l)
{
    return inner(f)->pMethods->xLock(inner(f), l);
}
int fileUnlock(sqlite3_file *f, int l)
{
    return inner(f)->pMethods->xUnlock(inner(f), l);
}
int fileCheckReserved(sqlite3_file *f, int *r)
{
    return inner(f)->pMethods->xCheckReservedLock(inner(f), r);
}
int fileControl(sqlite3_file *f, int op, void *a)
{
    return inner(f)->pMethods->xFileControl(inner(f), op, a);
}
int fileSectorSize(sqlite3_file *f)
{
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int fileDevice(sqlite3_file *f)
{
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}
int fileShmMap(sqlite3_file *f, int p, int s, int e, void volatile **m)
{
    return inner(f)->pMethods->xShmMap(inner(f), p, s, e, m);
}
int fileShmLock(sqlite3_file *f, int o, int n, int fl)
{
    return inner(f)->pMethods->xShmLock(inner(f), o, n, fl);
}
void fileShmBarrier(sqlite3_file *f)
{
    inner(f)->pMethods->xShmBarrier(inner(f));
}
int fileShmUnmap(sqlite3_file *f, int d)
{
    return inner(f)->pMethods->xShmUnmap(inner(f), d);
}
int fileFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p)
{
    return inner(f)->pMethods->xFetch(inner(f), o, n, p);
}
int fileUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p)
{
    return inner(f)->pMethods->xUnfetch(inner(f), o, p);
}

const sqlite3_io_methods methods = {
    3,           fileClose,      fileRead,          fileWrite,   fileTruncate,   fileSync,   fileSize,
    fileLock,    fileUnlock,     fileCheckReserved, fileControl, fileSectorSize, fileDevice, fileShmMap,
    fileShmLock, fileShmBarrier, fileShmUnmap,      fileFetch,   fileUnfetch};

int openFile(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *file = reinterpret_cast<File *>(f);
    file->inner = static_cast<sqlite3_file *>(sqlite3_malloc(real->szOsFile));
    std::memset(file->inner, 0, size_t(real->szOsFile));
    file->log = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    file->base.pMethods = rc == SQLITE_OK ? &methods : nullptr;
    if (rc != SQLITE_OK)
        sqlite3_free(file->inner);
    return rc;
}

void install()
{
    real = sqlite3_vfs_find(nullptr);
    layer = *real;
    layer.zName = "commitcrash";
    layer.szOsFile = int(sizeof(File));
    layer.xOpen = openFile;
    layer.pNext = nullptr;
    sqlite3_vfs_register(&layer, 1);
}

// The two writes of the transaction.
const QString writeArticle = QStringLiteral("UPDATE Articoli SET Descr = 'Cambiata' WHERE Id = 1");
const QString writeOther = QStringLiteral("UPDATE VARIE.dbo.tbAltro SET Nome = 'Cambiata' WHERE Id = 1");

} // namespace commitcrash

class MultiFileCommitTest : public dbtest::ArticlesTest
{
protected:
    void SetUp() override
    {
        ArticlesTest::SetUp();
        if (IsSkipped())
            return;
        engine().createCatalogue(
            QStringLiteral("VARIE"),
            {QStringLiteral("CREATE TABLE tbAltro (Id INT NOT NULL PRIMARY KEY, Nome NVARCHAR(20))")});
        db::Connection other;
        other.Open(engine().connectionString(QStringLiteral("VARIE")));
        other.Execute(QStringLiteral("INSERT INTO tbAltro (Id, Nome) VALUES (1, 'Prima')"));
    }

    // Runs the writer in a process of its own: it writes both catalogues in one transaction
    // and commits, dying at the given write of the commit (0: none); returns its output.
    QByteArray runWriter(int crashAt, const char *moment = "", const char *kind = "edit")
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZAVRO_COMMIT_CHILD_CS"), cs);
        env.insert(QStringLiteral("ZAVRO_COMMIT_CHILD_ROOT"), engine().root());
        env.insert(QStringLiteral("ZAVRO_COMMIT_CHILD_CRASH"), QString::number(crashAt));
        env.insert(QStringLiteral("ZAVRO_COMMIT_CHILD_MOMENT"), QString::fromLatin1(moment));
        env.insert(QStringLiteral("ZAVRO_COMMIT_CHILD_KIND"), QString::fromLatin1(kind));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MultiFileCommitChild.WritesBothCataloguesAndCommits")});
        EXPECT_TRUE(child.waitForFinished(60000));
        return child.readAllStandardOutput() + child.readAllStandardError();
    }

    // The two rows as a new connection finds them: "Cambiata" or "Prima" / "Vite".
    std::pair<QString, QString> rowsNow()
    {
        db::Connection c;
        c.Open(cs);
        const QString article =
            c.OpenRecordset(QStringLiteral("SELECT Descr FROM Articoli WHERE Id = 1"))->fields()[0].Value().toString();
        const QString other = c.OpenRecordset(QStringLiteral("SELECT Nome FROM VARIE.dbo.tbAltro WHERE Id = 1"))
                                  ->fields()[0]
                                  .Value()
                                  .toString();
        return {article, other};
    }

    // Opens `c` on the first catalogue, reaches the other before the first write (as an engine
    // reads before it writes), begins a transaction that waits on nobody and writes the article.
    void beginEngineWritingArticle(db::Connection &c)
    {
        c.Open(cs);
        c.OpenRecordset(QStringLiteral("SELECT Nome FROM VARIE.dbo.tbAltro WHERE Id = 1"));
        c.BeginEngineTrans();
        c.Execute(commitcrash::writeArticle);
    }

    void restoreRows()
    {
        conn.Execute(QStringLiteral("UPDATE Articoli SET Descr = 'Vite' WHERE Id = 1"));
        conn.Execute(QStringLiteral("UPDATE VARIE.dbo.tbAltro SET Nome = 'Prima' WHERE Id = 1"));
    }

    // Both rows as written, or both as before.
    void expectWholeOrNothing(const QString &trace)
    {
        std::pair<QString, QString> rows;
        for (int attempt = 0; attempt < 100; ++attempt) {
            rows = rowsNow();
            if (!engine().isPostgres() || rows.first == QLatin1String("Vite"))
                break;
            QThread::msleep(50); // the server notices the lost client a moment later
        }
        const bool written = rows.first == QLatin1String("Cambiata");
        EXPECT_EQ(rows.first, written ? QStringLiteral("Cambiata") : QStringLiteral("Vite")) << trace.toStdString();
        EXPECT_EQ(rows.second, written ? QStringLiteral("Cambiata") : QStringLiteral("Prima")) << trace.toStdString();
    }
};

// The writer process of the test below.
TEST(MultiFileCommitChild, WritesBothCataloguesAndCommits)
{
    const QString cs = qEnvironmentVariable("ZAVRO_COMMIT_CHILD_CS");
    if (cs.isEmpty())
        GTEST_SKIP() << "run by MultiFileCommitTest";
    commitcrash::install();
    db::setInstallationRoot(qEnvironmentVariable("ZAVRO_COMMIT_CHILD_ROOT"));
    const QString moment = qEnvironmentVariable("ZAVRO_COMMIT_CHILD_MOMENT");
    const QString kind = qEnvironmentVariable("ZAVRO_COMMIT_CHILD_KIND");
    db::Connection c;
    c.Open(cs);
    // "engine-read-first": the other catalogue is reached before the first write, so that both
    // files are written in the engine's own write transaction
    if (kind == QLatin1String("engine-read-first"))
        c.OpenRecordset(QStringLiteral("SELECT Nome FROM VARIE.dbo.tbAltro WHERE Id = 1"));
    // every write into a log from the transaction's first statement to its commit can be the
    // last (a transaction that waits on nobody writes its first file's rows at the commit, or
    // when the second file makes it keep an undo log)
    commitcrash::crashAt = qEnvironmentVariableIntValue("ZAVRO_COMMIT_CHILD_CRASH");
    commitcrash::armed = moment.isEmpty();
    if (kind.startsWith(QLatin1String("engine")))
        c.BeginEngineTrans();
    else
        c.BeginTrans();
    c.Execute(commitcrash::writeArticle);
    c.Execute(commitcrash::writeOther);
    if (moment == QLatin1String("before"))
        ::_exit(9);
    c.CommitTrans();
    commitcrash::armed = false;
    std::printf("COMMITTED %d\n", commitcrash::writes.load());
    std::fflush(stdout);
    if (moment == QLatin1String("after"))
        ::_exit(9);
}

TEST_F(MultiFileCommitTest, AProcessThatDiesInsideTheCommitLeavesBothCataloguesWrittenOrNeither)
{
    // an edit transaction, and one that waits on nobody reaching the second file after its
    // first write or before it
    for (const char *kind : {"edit", "engine", "engine-read-first"}) {
        SCOPED_TRACE(kind);
        if (engine().isPostgres()) {
            // the server commits a transaction whole or not at all: a client killed before or
            // right after its commit leaves one or the other
            for (const char *moment : {"before", "after"}) {
                runWriter(0, moment, kind);
                expectWholeOrNothing(QString::fromLatin1(moment));
                restoreRows();
            }
            continue;
        }
        // the writes into the write-ahead logs that the transaction makes, counted once, then
        // the process ended at each of them in turn
        const QByteArray dry = runWriter(0, "", kind);
        const qsizetype at = dry.indexOf("COMMITTED ");
        ASSERT_GE(at, 0) << dry.toStdString();
        const int writes = dry.mid(at + 10).trimmed().split('\n').first().toInt();
        ASSERT_GE(writes, 2) << "a transaction on two files writes both";
        EXPECT_EQ(rowsNow(), std::make_pair(QStringLiteral("Cambiata"), QStringLiteral("Cambiata")));
        restoreRows();
        for (int crash = 1; crash <= writes; ++crash) {
            runWriter(crash, "", kind);
            expectWholeOrNothing(QStringLiteral("ended at write %1 of %2").arg(crash).arg(writes));
            restoreRows();
        }
    }
}

} // namespace

namespace
{

// A transaction that waits on nobody writing two catalogues (a fulfilment writes the document
// and the stock): the rows it writes in both are refused at once to other connections, naming
// it; other workstations read both catalogues as last committed until it ends; a rollback
// leaves both as they were, a commit keeps both, and its rows are free again after either.
TEST_F(MultiFileCommitTest, AnEngineTransactionOverTwoCataloguesIsOneTransactionOfBoth)
{
    const auto elsewhere = [](const std::function<void()> &work) {
        std::thread other(work);
        other.join();
    };
    const auto named = [&](const QString &application) {
        db::ConnectionString c = db::ConnectionString::parse(cs);
        c.set(QStringLiteral("Application Name"), application);
        return c.toString();
    };
    const auto otherRows = [&] {
        db::Connection c;
        c.Open(cs);
        return c.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM VARIE.dbo.tbAltro"))->fields()[0].Value().toInt();
    };
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        db::Connection alice;
        alice.Open(named(QStringLiteral("ALICE@ws-a")));
        // the other catalogue reached before the first write, as an engine reads before it writes
        alice.OpenRecordset(QStringLiteral("SELECT Nome FROM VARIE.dbo.tbAltro WHERE Id = 1"));
        alice.BeginEngineTrans();
        alice.Execute(commitcrash::writeArticle);
        alice.Execute(commitcrash::writeOther);
        alice.Execute(QStringLiteral("INSERT INTO VARIE.dbo.tbAltro (Id, Nome) VALUES (2, 'Nuova')"));
        EXPECT_EQ(
            alice.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM VARIE.dbo.tbAltro"))->fields()[0].Value().toInt(),
            2)
            << "the transaction sees its own rows";
        elsewhere([&] {
            EXPECT_EQ(rowsNow(), std::make_pair(QStringLiteral("Vite"), QStringLiteral("Prima")));
            EXPECT_EQ(otherRows(), 1);
            db::Connection bob;
            bob.Open(named(QStringLiteral("BOB@ws-b")));
            for (const char *held :
                 {"SELECT * FROM VARIE.dbo.tbAltro WHERE Id = 1", "SELECT * FROM Articoli WHERE Id = 1"}) {
                SCOPED_TRACE(held);
                bob.BeginTrans();
                try {
                    auto rs = std::make_shared<db::Recordset>();
                    rs->Open(QString::fromLatin1(held), bob, db::adOpenKeyset, db::adLockPessimistic);
                    ADD_FAILURE() << "the lock request was not refused";
                } catch (const db::DbException &e) {
                    EXPECT_EQ(e.error().nativeError, db::nativeLockConflict) << e.what();
                    const std::optional<db::LockHolder> holder = bob.lockHolder();
                    ASSERT_TRUE(holder.has_value());
                    EXPECT_EQ(holder->login, QStringLiteral("ALICE"));
                }
                bob.RollbackTrans();
            }
        });
        if (commit)
            alice.CommitTrans();
        else
            alice.RollbackTrans();
        EXPECT_EQ(rowsNow(), commit ? std::make_pair(QStringLiteral("Cambiata"), QStringLiteral("Cambiata"))
                                    : std::make_pair(QStringLiteral("Vite"), QStringLiteral("Prima")));
        EXPECT_EQ(otherRows(), commit ? 2 : 1);
        elsewhere([&] {
            db::Connection bob;
            bob.Open(named(QStringLiteral("BOB@ws-b")));
            bob.BeginTrans();
            auto rs = std::make_shared<db::Recordset>();
            rs->Open(QStringLiteral("SELECT * FROM VARIE.dbo.tbAltro WHERE Id = 1"), bob, db::adOpenKeyset,
                     db::adLockPessimistic);
            EXPECT_EQ(rs->RecordCount(), 1) << "the rows are free again";
            bob.RollbackTrans();
        });
        if (commit) {
            restoreRows();
            conn.Execute(QStringLiteral("DELETE FROM VARIE.dbo.tbAltro WHERE Id = 2"));
        }
    }
}

// A transaction that waits on nobody, with a second catalogue it reached before its first
// write and did not write (the engine's write transaction holds that file's writer too), and
// a connection of its own thread on that catalogue (a posting reading the chart on the
// chart's own connection): the connection's reads leave the transaction as it is, so other
// workstations still read what it wrote as last committed; its write does not wait; the
// transaction is still kept or undone whole.
TEST_F(MultiFileCommitTest, ASameThreadReadOfACatalogueTheTransactionOnlyReadLeavesItWaitingOnNobody)
{
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        db::Connection alice;
        beginEngineWritingArticle(alice);
        db::Connection carol;
        carol.Open(engine().connectionString(QStringLiteral("VARIE")));
        for (int read = 0; read < 2; ++read)
            EXPECT_EQ(carol.OpenRecordset(QStringLiteral("SELECT Nome FROM tbAltro WHERE Id = 1"))
                          ->fields()[0]
                          .Value()
                          .toString(),
                      QStringLiteral("Prima"));
        std::thread([&] {
            EXPECT_EQ(rowsNow(), std::make_pair(QStringLiteral("Vite"), QStringLiteral("Prima")))
                << "the transaction's row is seen before its end: it no longer waits on nobody";
        }).join();
        EXPECT_EQ(carol.Execute(QStringLiteral("UPDATE tbAltro SET Nome = 'Carol' WHERE Id = 1")), 1);
        if (commit)
            alice.CommitTrans();
        else
            alice.RollbackTrans();
        EXPECT_EQ(rowsNow(), std::make_pair(commit ? QStringLiteral("Cambiata") : QStringLiteral("Vite"),
                                            QStringLiteral("Carol")));
        restoreRows();
    }
}

// A catalogue first reached after the transaction wrote two others (the engine cannot join a
// file to its write transaction then): what was written so far goes to the undo log, and the
// transaction is still kept or undone whole.
TEST_F(MultiFileCommitTest, AnEngineTransactionThatReachesAThirdCatalogueLateIsStillKeptOrUndoneWhole)
{
    engine().createCatalogue(QStringLiteral("TERZA"),
                             {QStringLiteral("CREATE TABLE tbTerza (Id INT NOT NULL PRIMARY KEY, Nome NVARCHAR(20))")});
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        db::Connection alice;
        beginEngineWritingArticle(alice);
        alice.Execute(commitcrash::writeOther);
        alice.Execute(QStringLiteral("DELETE FROM VARIE.dbo.tbAltro WHERE Id = 1"));
        alice.Execute(QStringLiteral("INSERT INTO TERZA.dbo.tbTerza (Id, Nome) VALUES (1, 'Terza')"));
        if (commit)
            alice.CommitTrans();
        else
            alice.RollbackTrans();
        db::Connection c;
        c.Open(cs);
        EXPECT_EQ(
            c.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM VARIE.dbo.tbAltro"))->fields()[0].Value().toInt(),
            commit ? 0 : 1);
        EXPECT_EQ(
            c.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM TERZA.dbo.tbTerza"))->fields()[0].Value().toInt(),
            commit ? 1 : 0);
        EXPECT_EQ(
            c.OpenRecordset(QStringLiteral("SELECT Descr FROM Articoli WHERE Id = 1"))->fields()[0].Value().toString(),
            commit ? QStringLiteral("Cambiata") : QStringLiteral("Vite"));
        if (!commit) {
            EXPECT_EQ(rowsNow(), std::make_pair(QStringLiteral("Vite"), QStringLiteral("Prima")));
        }
    }
}

} // namespace
