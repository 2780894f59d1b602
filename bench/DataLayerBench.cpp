// Reading a movement table of 100 000 rows: through the data layer (a Recordset opened on
// "SELECT * FROM …", walked with MoveNext reading every field's value) and, as the yardstick,
// through the embedded engine's C API reading every column. The data layer should cost no
// more than twice the raw walk.
//
// Writing in an edit transaction (BM_EditTransaction): 10 000 rows of the table updated and
// 10 000 deleted, the time and the memory the program holds per row, beside the engine alone
// running the same statements in one transaction of its own, rolled back (the writes never
// leave its cache) and committed (they reach the file, as the program's do at each statement).
#include "RunBenchmarks.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteSession.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>

// The memory the process holds from the allocator, and its peak since the last reset: every
// allocation of the program, of Qt and of the engine passes here while counting is on.
extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *p);
void *__libc_realloc(void *p, size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace heap
{

std::atomic<bool> counting{false};
std::atomic<long long> held{0};
std::atomic<long long> peak{0};

// `before` bytes became `after` bytes.
inline void resized(size_t before, size_t after)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    const long long change = static_cast<long long>(after) - static_cast<long long>(before);
    const long long now = held.fetch_add(change, std::memory_order_relaxed) + change;
    long long seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

inline void taken(void *p)
{
    if (p)
        resized(0, malloc_usable_size(p));
}

inline void given(void *p)
{
    if (p)
        resized(malloc_usable_size(p), 0);
}

// Counting from zero from now on.
void start()
{
    held = 0;
    peak = 0;
    counting = true;
}

void stop()
{
    counting = false;
}

} // namespace heap

extern "C" {
void *malloc(size_t size)
{
    void *p = __libc_malloc(size);
    heap::taken(p);
    return p;
}
void free(void *p)
{
    heap::given(p);
    __libc_free(p);
}
void *calloc(size_t count, size_t size)
{
    void *p = __libc_calloc(count, size);
    heap::taken(p);
    return p;
}
void *realloc(void *p, size_t size)
{
    const size_t before = p ? malloc_usable_size(p) : 0;
    void *q = __libc_realloc(p, size);
    if (q || size == 0)
        heap::resized(before, q ? malloc_usable_size(q) : 0);
    return q;
}
void *memalign(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    heap::taken(p);
    return p;
}
void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size)
{
    *out = memalign(alignment, size);
    return *out ? 0 : 12; // ENOMEM
}
}

namespace
{

constexpr int movementRows = 100000;
const QString statement = QStringLiteral("SELECT * FROM MovCon");

// One installation with a CONTAB catalogue holding the movement table, built once.
struct Installation {
    QTemporaryDir root;
    QString connectionString;
    QString hostFile;

    Installation()
    {
        if (!root.isValid())
            fail("cannot create a temporary folder");
        db::setInstallationRoot(root.path());
        const QString stored = QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\CONTAB.mdf");
        connectionString =
            QStringLiteral("Data Source=(local);Initial File Name=%1;Initial Catalog=CONTAB").arg(stored);
        try {
            const db::SessionTarget target = db::targetOf(connectionString);
            db::createCatalogue(target);
            auto session = db::openSession(target);
            db::createFromDefinition(
                *session, QStringLiteral("CREATE TABLE MovCon (NumReg INT PRIMARY KEY, CodConto NVARCHAR(12) "
                                         "NOT NULL, Descr NVARCHAR(60), Note NVARCHAR(40), Dare MONEY, "
                                         "Avere MONEY, DataReg DATETIME)"));
            fill();
        } catch (const db::DbException &e) {
            fail(e.what());
        }
        hostFile = db::hostPath(stored);
    }

    [[noreturn]] static void fail(const char *why)
    {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", why);
        std::exit(1);
    }

    void fill()
    {
        db::Connection c;
        c.Open(connectionString);
        c.BeginTrans();
        const QString insert = QStringLiteral(
            "INSERT INTO MovCon (NumReg, CodConto, Descr, Note, Dare, Avere, DataReg) VALUES (?, ?, ?, ?, ?, ?, ?)");
        const QDate first(2024, 1, 1);
        for (int i = 1; i <= movementRows; ++i) {
            const double amount = double((i * 7919) % 1000000) / 100.0;
            const bool debit = i % 2 == 0;
            c.Execute(insert,
                      {i, QStringLiteral("%1.%2").arg(10 + i % 50).arg(i % 997, 4, 10, QLatin1Char('0')),
                       QStringLiteral("Fattura n. %1 del cliente %2 S.r.l.").arg(i).arg(i % 311),
                       i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("Pagamento a %1 giorni").arg(30 * (i % 4))),
                       debit ? amount : 0.0, debit ? 0.0 : amount, QDateTime(first.addDays(i % 366), QTime(0, 0))});
        }
        c.CommitTrans();
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

// (a) the data layer: open, then MoveNext over every row reading every field's value
long recordsetWalk(const QString &cs, int lockType)
{
    db::Recordset rs;
    rs.Open(statement, cs, db::adOpenKeyset, lockType);
    const int n = rs.fields().Count();
    long rows = 0;
    while (!rs.Eof()) {
        for (int i = 0; i < n; ++i) {
            const QVariant v = rs.fields().Item(i).Value();
            benchmark::DoNotOptimize(v);
        }
        ++rows;
        rs.MoveNext();
    }
    return rows;
}

// (b) the engine's C API: the same statement, every column read in its own form
long rawWalk(sqlite3 *handle)
{
    static const QByteArray sql = statement.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr);
    const int n = sqlite3_column_count(stmt);
    long rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
                benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, i));
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

sqlite3 *rawHandle()
{
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(installation().hostFile.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        Installation::fail("cannot open the catalogue file");
    return handle;
}

void BM_RawSqliteWalk(benchmark::State &state)
{
    sqlite3 *handle = rawHandle();
    for (auto _ : state)
        if (rawWalk(handle) != movementRows)
            state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * movementRows);
    sqlite3_close_v2(handle);
}

void walkRecordset(benchmark::State &state, int lockType)
{
    const QString cs = installation().connectionString;
    for (auto _ : state)
        if (recordsetWalk(cs, lockType) != movementRows)
            state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * movementRows);
}

// A Recordset opened as the routines open them (keyset, optimistic: updatable, the table's
// key read along), and read-only.
void BM_RecordsetWalk(benchmark::State &state)
{
    walkRecordset(state, db::adLockOptimistic);
}
void BM_RecordsetWalkReadOnly(benchmark::State &state)
{
    walkRecordset(state, db::adLockReadOnly);
}

// The same walk reading fields by name, as most routines do.
void BM_RecordsetWalkByName(benchmark::State &state)
{
    const QString cs = installation().connectionString;
    const QStringList names = {QStringLiteral("NumReg"), QStringLiteral("CodConto"), QStringLiteral("Descr"),
                               QStringLiteral("Note"),   QStringLiteral("Dare"),     QStringLiteral("Avere"),
                               QStringLiteral("DataReg")};
    for (auto _ : state) {
        db::Recordset rs;
        rs.Open(statement, cs);
        while (!rs.Eof()) {
            for (const QString &name : names) {
                const QVariant v = rs.value(name);
                benchmark::DoNotOptimize(v);
            }
            rs.MoveNext();
        }
    }
    state.SetItemsProcessed(state.iterations() * movementRows);
}

// The open alone (statement run, rows read into the recordset), to tell it from the walk.
void BM_RecordsetOpenOnly(benchmark::State &state)
{
    const QString cs = installation().connectionString;
    for (auto _ : state) {
        db::Recordset rs;
        rs.Open(statement, cs);
        benchmark::DoNotOptimize(rs.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * movementRows);
}

// The processor time this thread has used: on a busy machine a walk may wait for the
// processor, which would count against whichever walk it happened to.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The figure the data layer is held to: (a) over (b), the two walks taken in turn so that
// both see the same machine. "ratio" is the data layer's processor time over the raw walk's.
void BM_DataLayerOverRaw(benchmark::State &state)
{
    const QString cs = installation().connectionString;
    sqlite3 *handle = rawHandle();
    double raw = 0, layer = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        rawWalk(handle);
        const double t1 = threadSeconds();
        recordsetWalk(cs, int(state.range(0)));
        layer += threadSeconds() - t1;
        raw += t1 - t0;
    }
    sqlite3_close_v2(handle);
    state.counters["ratio"] = layer / raw;
    state.counters["raw_ms"] = raw * 1000 / double(state.iterations());
    state.counters["layer_ms"] = layer * 1000 / double(state.iterations());
}

// The edit transaction's statements: the first rows updated, the next ones deleted.
constexpr int editRows = 10000;
const QString editUpdate =
    QStringLiteral("UPDATE MovCon SET Dare = Dare + 1, Note = ?, Descr = ? WHERE NumReg BETWEEN ? AND ?");
const QString editDelete = QStringLiteral("DELETE FROM MovCon WHERE NumReg BETWEEN ? AND ?");
const QVariantList updateValues = {QVariant(), QStringLiteral("Rettifica n. 7 — più €"), 1, editRows};
const QVariantList deleteValues = {editRows + 1, 2 * editRows};

// The engine alone: both statements prepared, in one write transaction, rolled back.
struct RawEdit {
    sqlite3 *db = nullptr;
    sqlite3_stmt *update = nullptr;
    sqlite3_stmt *remove = nullptr;
    QByteArray descr = updateValues[1].toString().toUtf8();

    RawEdit()
    {
        if (sqlite3_open_v2(installation().hostFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            Installation::fail("cannot open the catalogue file");
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db, 5000);
        db::SqliteSession::registerFunctions(db);
        sqlite3_prepare_v2(db, editUpdate.toUtf8().constData(), -1, &update, nullptr);
        sqlite3_prepare_v2(db, editDelete.toUtf8().constData(), -1, &remove, nullptr);
        if (!update || !remove)
            Installation::fail(sqlite3_errmsg(db));
    }
    ~RawEdit()
    {
        sqlite3_finalize(update);
        sqlite3_finalize(remove);
        sqlite3_close_v2(db);
    }
    void write()
    {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_reset(update);
        sqlite3_bind_null(update, 1);
        sqlite3_bind_text(update, 2, descr.constData(), int(descr.size()), SQLITE_STATIC);
        sqlite3_bind_int(update, 3, 1);
        sqlite3_bind_int(update, 4, editRows);
        sqlite3_reset(remove);
        sqlite3_bind_int(remove, 1, editRows + 1);
        sqlite3_bind_int(remove, 2, 2 * editRows);
        if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(db) != editRows || sqlite3_step(remove) != SQLITE_DONE ||
            sqlite3_changes(db) != editRows)
            Installation::fail(sqlite3_errmsg(db));
    }
    void rollback() { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }
    // The same writes kept: committed, then (not measured) the rows written put back from a copy.
    void commit() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    void putBack()
    {
        const QByteArray rows = QByteArray::number(2 * editRows);
        sqlite3_exec(db, ("CREATE TEMP TABLE IF NOT EXISTS kept AS SELECT * FROM MovCon WHERE NumReg <= " + rows).constData(),
                     nullptr, nullptr, nullptr);
        if (sqlite3_exec(db,
                         ("BEGIN IMMEDIATE; DELETE FROM MovCon WHERE NumReg <= " + rows +
                          "; INSERT INTO MovCon SELECT * FROM kept; COMMIT")
                             .constData(),
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            Installation::fail(sqlite3_errmsg(db));
        // the next writes fill the engine's cache again, as the program's do
        sqlite3_db_release_memory(db);
    }
};

// The program's edit transaction: both statements, then its rollback.
void programEdit(db::Connection &c)
{
    c.BeginTrans();
    if (c.Execute(editUpdate, updateValues) != editRows || c.Execute(editDelete, deleteValues) != editRows)
        Installation::fail("wrong count of rows written");
}

// Per iteration: the program's two statements in an edit transaction and its rollback, then
// the engine alone's. Figures per written row (20 000): the writes' time (program, engine,
// ratio), the rollback's, and the memory held at the peak of the writes and at their end.
void BM_EditTransaction(benchmark::State &state)
{
    db::Connection c;
    c.Open(installation().connectionString);
    RawEdit raw;
    const double rows = 2.0 * editRows;
    double write = 0, undo = 0, rawWrite = 0, rawUndo = 0, rawKept = 0, peak = 0, held = 0, rawPeak = 0;
    raw.putBack(); // the copy taken before any write
    QElapsedTimer clock;
    for (auto _ : state) {
        heap::start();
        clock.start();
        programEdit(c);
        write += double(clock.nsecsElapsed());
        peak = std::max(peak, double(heap::peak.load()));
        held = std::max(held, double(heap::held.load()));
        heap::stop();
        clock.start();
        c.RollbackTrans();
        undo += double(clock.nsecsElapsed());

        heap::start();
        clock.start();
        raw.write();
        rawWrite += double(clock.nsecsElapsed());
        rawPeak = std::max(rawPeak, double(heap::peak.load()));
        heap::stop();
        clock.start();
        raw.rollback();
        rawUndo += double(clock.nsecsElapsed());

        clock.start();
        raw.write();
        raw.commit();
        rawKept += double(clock.nsecsElapsed());
        raw.putBack();
    }
    const double n = double(state.iterations()) * rows;
    state.counters["write_us_row"] = write / n / 1000;
    state.counters["engine_write_us_row"] = rawWrite / n / 1000;
    state.counters["write_ratio"] = write / rawWrite;
    // the program's writes are in the file at each statement's end: against the engine's kept ones
    state.counters["engine_committed_us_row"] = rawKept / n / 1000;
    state.counters["committed_ratio"] = write / rawKept;
    state.counters["rollback_us_row"] = undo / n / 1000;
    state.counters["engine_rollback_us_row"] = rawUndo / n / 1000;
    state.counters["peak_B_row"] = peak / rows;
    state.counters["held_B_row"] = held / rows;
    state.counters["engine_peak_B_row"] = rawPeak / rows;
    // the rollback put every row back
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT COUNT(*), SUM(Dare) FROM MovCon"), installation().connectionString);
    if (rs.fields().Item(0).Value().toInt() != movementRows)
        state.SkipWithError("the rollback did not put the rows back");
}

} // namespace

BENCHMARK(BM_RawSqliteWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetWalkReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetWalkByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetOpenOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataLayerOverRaw)->Arg(db::adLockOptimistic)->Arg(db::adLockReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return runSelectedBenchmarks(argc, argv);
}
