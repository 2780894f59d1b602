// A transaction that writes to two catalogues (DIZIONARI and, by its three-part name, VARIE)
// is kept or undone whole, also when its process dies inside the commit: on SQLite the
// process is ended at each write of the commit in turn (each file is written through its
// write-ahead log), on the server before and after the commit is sent.

#include "DbTestBase.h"

#include "platform/db/HostPaths.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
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
    QByteArray runWriter(int crashAt, const char *moment = "")
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZAVRO_COMMIT_CHILD_CS"), cs);
        env.insert(QStringLiteral("ZAVRO_COMMIT_CHILD_ROOT"), engine().root());
        env.insert(QStringLiteral("ZAVRO_COMMIT_CHILD_CRASH"), QString::number(crashAt));
        env.insert(QStringLiteral("ZAVRO_COMMIT_CHILD_MOMENT"), QString::fromLatin1(moment));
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
    db::Connection c;
    c.Open(cs);
    c.BeginTrans();
    c.Execute(commitcrash::writeArticle);
    c.Execute(commitcrash::writeOther);
    if (moment == QLatin1String("before"))
        ::_exit(9);
    commitcrash::crashAt = qEnvironmentVariableIntValue("ZAVRO_COMMIT_CHILD_CRASH");
    commitcrash::armed = true;
    c.CommitTrans();
    commitcrash::armed = false;
    std::printf("COMMITTED %d\n", commitcrash::writes.load());
    std::fflush(stdout);
    if (moment == QLatin1String("after"))
        ::_exit(9);
}

TEST_F(MultiFileCommitTest, AProcessThatDiesInsideTheCommitLeavesBothCataloguesWrittenOrNeither)
{
    if (engine().isPostgres()) {
        // the server commits a transaction whole or not at all: a client killed before or right
        // after its commit leaves one or the other
        for (const char *moment : {"before", "after"}) {
            runWriter(0, moment);
            expectWholeOrNothing(QString::fromLatin1(moment));
            restoreRows();
        }
        return;
    }
    // the writes into the write-ahead logs that one commit makes, counted once, then the
    // process ended at each of them in turn
    const QByteArray dry = runWriter(0);
    const qsizetype at = dry.indexOf("COMMITTED ");
    ASSERT_GE(at, 0) << dry.toStdString();
    const int writes = dry.mid(at + 10).trimmed().split('\n').first().toInt();
    ASSERT_GE(writes, 2) << "a commit into two files writes both";
    EXPECT_EQ(rowsNow(), std::make_pair(QStringLiteral("Cambiata"), QStringLiteral("Cambiata")));
    restoreRows();
    for (int crash = 1; crash <= writes; ++crash) {
        runWriter(crash);
        expectWholeOrNothing(QStringLiteral("ended at write %1 of %2").arg(crash).arg(writes));
        restoreRows();
    }
}

} // namespace
