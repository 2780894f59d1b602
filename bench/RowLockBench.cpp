// Row locks: 10 000 rows locked and released one after the other, on each engine, as the
// lock routines take them (a transaction, a pessimistic recordset on the row, the commit)
// and through the lock registry alone; as the yardstick, 10 000 single-row UPDATEs, each
// committed on its own by the engine alone (and, beside it, through the data layer). On both engines a lock and its
// release, by either path, should cost no more than such an UPDATE.
//
// A long transaction (a posting, a rebuild) writes 1 000, 10 000 and 50 000 rows, through
// statements and through a recordset: the rows per second must stay the same whatever the
// number of rows, as each row costs the same in the lock registry; also while another
// connection keeps one row of the table (5 000 to 40 000 rows). The same rows are written by a
// transaction that waits on nobody (an engine transaction: on SQLite one write transaction of
// the engine), with the memory it holds per row, and by the engine alone (its own API,
// prepared statement, one transaction) as the yardstick. One statement that changes the
// 10 000 rows of a table in an engine transaction is set beside the same statement on the
// engine alone.
//
// The server engine runs when ZAVRO_TEST_PG is set (scripts/with-test-postgres), in a
// database of its own.
#include "EngineCatalogues.h"
#include "platform/db/ReadMemory.h"
#include "platform/db/Recordset.h"

#include <QElapsedTimer>
#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>

namespace
{

constexpr int lockRows = 10000;
const QString lockStatement = QStringLiteral("SELECT * FROM tbLock WHERE Id = ?");
const QString updateStatement = QStringLiteral("UPDATE tbLock SET Qta = Qta + 1 WHERE Id = ?");

// One catalogue with the rows to lock, per engine, built once.
EngineCatalogues catalogues(QStringLiteral("zavro_bench"), QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\CONTAB.mdf"),
                            QStringLiteral("CONTAB"), [](db::Session &session, db::Connection &c) {
                                db::createFromDefinition(
                                    session, QStringLiteral("CREATE TABLE tbLock (Id INT NOT NULL PRIMARY "
                                                            "KEY, Codice NVARCHAR(20), Qta INT DEFAULT 0)"));
                                db::createFromDefinition(session, QStringLiteral("CREATE TABLE tbLong (Id INT NOT NULL "
                                                                                 "PRIMARY KEY, Qta INT DEFAULT 0)"));
                                c.BeginTrans();
                                for (int id = 1; id <= lockRows; ++id)
                                    c.Execute(QStringLiteral("INSERT INTO tbLock (Id, Codice) VALUES (?, ?)"),
                                              {id, QStringLiteral("C%1").arg(id)});
                                c.CommitTrans();
                            });

// The engine of the run and a connection on its catalogue; false when the engine cannot run.
bool openConnection(benchmark::State &state, db::EngineKind &engine, db::Connection &c)
{
    if (!engineOf(state, engine))
        return false;
    c.Open(catalogues.connectionString(engine));
    return true;
}

void perRow(benchmark::State &state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * lockRows);
    // the time of one row: shown in seconds with an SI prefix ("14.2u" is 14.2 microseconds)
    state.counters["per_row"] = benchmark::Counter(double(state.iterations()) * lockRows,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// As the lock routines lock a record: transaction, pessimistic recordset, commit.
void BM_LockAndReleaseByRecordset(benchmark::State &state)
{
    db::EngineKind engine;
    db::Connection c;
    if (!openConnection(state, engine, c))
        return;
    c.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
    db::Recordset rs;
    for (auto _ : state) {
        for (int id = 1; id <= lockRows; ++id) {
            c.BeginTrans();
            rs.Open(lockStatement, c, db::adOpenKeyset, db::adLockPessimistic, {id});
            c.CommitTrans();
        }
    }
    perRow(state);
}

// The lock mechanism alone: the row's lock taken in a transaction and released by its commit.
void BM_LockAndReleaseRegistry(benchmark::State &state)
{
    db::EngineKind engine;
    db::Connection c;
    if (!openConnection(state, engine, c))
        return;
    c.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
    auto session = c.session();
    // the server engine locks rows in statements: one FOR UPDATE NOWAIT per row
    const QString serverLock = QStringLiteral("SELECT Id FROM tbLock WHERE Id = $1 FOR UPDATE NOWAIT");
    for (auto _ : state) {
        for (int id = 1; id <= lockRows; ++id) {
            c.BeginTrans();
            if (engine == db::EngineKind::SQLite)
                session->claimRows(QString(), QStringLiteral("tbLock"), {QVariantList{id}}, db::RowClaim::Lock);
            else
                session->executeNative(serverLock, {id});
            c.CommitTrans();
        }
    }
    perRow(state);
}

// The engine alone committing the yardstick's single-row UPDATE: a prepared statement on a
// connection of the engine's own (libpq: one round trip each).
class EngineUpdate
{
public:
    EngineUpdate(db::EngineKind engine, const QByteArray &address)
    {
        if (engine == db::EngineKind::SQLite) {
            sqlite3_open_v2(address.constData(), &lite_, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(lite_, 5000);
            // the durability the program's connections run with: a commit waits for no disk flush
            sqlite3_exec(lite_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
            sqlite3_prepare_v2(lite_, "UPDATE tbLock SET Qta = Qta + 1 WHERE Id = ?", -1, &update_, nullptr);
        } else {
            pg_ = PQconnectdb(address.constData());
            const QByteArray sql =
                "UPDATE " + catalogues.schema().toUtf8() + ".tblock SET qta = qta + 1 WHERE id = $1::int";
            PQclear(PQprepare(pg_, "upd", sql.constData(), 1, nullptr));
        }
    }
    ~EngineUpdate()
    {
        sqlite3_finalize(update_);
        sqlite3_close_v2(lite_);
        if (pg_)
            PQfinish(pg_);
    }
    EngineUpdate(const EngineUpdate &) = delete;
    EngineUpdate &operator=(const EngineUpdate &) = delete;
    // false when the engine refused it
    bool run(int id)
    {
        if (lite_) {
            sqlite3_bind_int(update_, 1, id);
            const bool done = sqlite3_step(update_) == SQLITE_DONE;
            sqlite3_reset(update_);
            return done;
        }
        const QByteArray n = QByteArray::number(id);
        const char *values[] = {n.constData()};
        PGresult *r = PQexecPrepared(pg_, "upd", 1, values, nullptr, nullptr, 0);
        const bool done = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return done;
    }

private:
    sqlite3 *lite_ = nullptr;
    sqlite3_stmt *update_ = nullptr;
    PGconn *pg_ = nullptr;
};

// The yardstick: a single-row UPDATE committed on its own, by the engine alone.
void BM_SingleRowUpdateEngineAlone(benchmark::State &state)
{
    db::EngineKind engine;
    if (!engineOf(state, engine))
        return;
    EngineUpdate update(engine, catalogues.engineAddress(engine).toUtf8());
    for (auto _ : state)
        for (int id = 1; id <= lockRows; ++id)
            if (!update.run(id))
                state.SkipWithError("the engine refused the UPDATE");
    perRow(state);
}

// The same UPDATE through the data layer.
void BM_SingleRowUpdateCommitted(benchmark::State &state)
{
    db::EngineKind engine;
    db::Connection c;
    if (!openConnection(state, engine, c))
        return;
    for (auto _ : state)
        for (int id = 1; id <= lockRows; ++id)
            c.Execute(updateStatement, {id});
    perRow(state);
}

// The ratios themselves, measured in turns of 500 rows each (recordset lock, registry lock,
// committed UPDATE through the data layer and by the engine alone), so that a busy machine
// weighs on all alike: "recordset_ratio" and "registry_ratio" are the cost of a lock and its
// release over the cost of the engine's own committed UPDATE; "layer_update_ratio" the data
// layer's UPDATE over the engine's.
void BM_LockCostOverUpdate(benchmark::State &state)
{
    db::EngineKind engine;
    db::Connection c;
    if (!openConnection(state, engine, c))
        return;
    c.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
    auto session = c.session();
    const QString serverLock = QStringLiteral("SELECT Id FROM tbLock WHERE Id = $1 FOR UPDATE NOWAIT");
    constexpr int turn = 500;
    db::Recordset rs;
    EngineUpdate engineUpdate(engine, catalogues.engineAddress(engine).toUtf8());
    QElapsedTimer clock;
    qint64 byRecordset = 0, byRegistry = 0, byUpdate = 0, byEngine = 0;
    for (auto _ : state) {
        for (int from = 1; from <= lockRows; from += turn) {
            clock.start();
            for (int id = from; id < from + turn; ++id) {
                c.BeginTrans();
                rs.Open(lockStatement, c, db::adOpenKeyset, db::adLockPessimistic, {id});
                c.CommitTrans();
            }
            byRecordset += clock.nsecsElapsed();
            clock.start();
            for (int id = from; id < from + turn; ++id) {
                c.BeginTrans();
                if (engine == db::EngineKind::SQLite)
                    session->claimRows(QString(), QStringLiteral("tbLock"), {QVariantList{id}}, db::RowClaim::Lock);
                else
                    session->executeNative(serverLock, {id});
                c.CommitTrans();
            }
            byRegistry += clock.nsecsElapsed();
            clock.start();
            for (int id = from; id < from + turn; ++id)
                c.Execute(updateStatement, {id});
            byUpdate += clock.nsecsElapsed();
            clock.start();
            for (int id = from; id < from + turn; ++id)
                engineUpdate.run(id);
            byEngine += clock.nsecsElapsed();
        }
    }
    state.counters["recordset_ratio"] = double(byRecordset) / double(qMax<qint64>(byEngine, 1));
    state.counters["registry_ratio"] = double(byRegistry) / double(qMax<qint64>(byEngine, 1));
    // the data layer's own UPDATE over the engine's
    state.counters["layer_update_ratio"] = double(byUpdate) / double(qMax<qint64>(byEngine, 1));
}

// Arg 1: the rows of the transaction. The rows per second, which must not fall as they grow.
void rowsPerSecond(benchmark::State &state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(1));
}

// One transaction that inserts rows 1 to `rows` of tbLong one statement each, as a posting
// writes its lines; the rows go again outside the time measured.
void insertLongRows(benchmark::State &state, db::Connection &c, int rows)
{
    c.BeginTrans();
    for (int id = 1; id <= rows; ++id)
        c.Execute(QStringLiteral("INSERT INTO tbLong (Id, Qta) VALUES (?, ?)"), {id, id});
    c.CommitTrans();
    state.PauseTiming();
    c.Execute(QStringLiteral("DELETE FROM tbLong WHERE Id > 0"));
    state.ResumeTiming();
}

// A transaction that inserts its rows one statement each, as a posting writes its lines.
void BM_LongTransactionByStatements(benchmark::State &state)
{
    db::EngineKind engine;
    db::Connection c;
    if (!openConnection(state, engine, c))
        return;
    const int rows = int(state.range(1));
    for (auto _ : state)
        insertLongRows(state, c, rows);
    rowsPerSecond(state);
}

// The same rows by a transaction that waits on nobody, as the postings and rebuilds run; with
// the memory the program holds for the open transaction, per row written.
void BM_LongEngineTransaction(benchmark::State &state)
{
    db::EngineKind engine;
    db::Connection c;
    if (!openConnection(state, engine, c))
        return;
    const int rows = int(state.range(1));
    double bytesPerRow = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        c.BeginEngineTrans();
        for (int id = 1; id <= rows; ++id)
            c.Execute(QStringLiteral("INSERT INTO tbLong (Id, Qta) VALUES (?, ?)"), {id, id});
        bytesPerRow = (double(mallinfo2().uordblks) - double(before)) / rows;
        c.CommitTrans();
        state.PauseTiming();
        c.Execute(QStringLiteral("DELETE FROM tbLong WHERE Id > 0"));
        state.ResumeTiming();
    }
    rowsPerSecond(state);
    state.counters["bytes_per_row"] = bytesPerRow;
}

// The engine alone writing the same rows: one prepared insert, one transaction (the server:
// each row one round trip, as the program sends it).
void BM_LongTransactionEngineAlone(benchmark::State &state)
{
    db::EngineKind engine;
    if (!engineOf(state, engine))
        return;
    const int rows = int(state.range(1));
    const QByteArray address = catalogues.engineAddress(engine).toUtf8();
    if (engine == db::EngineKind::SQLite) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(address.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); // as the program's connections
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tbLong (Id, Qta) VALUES (?, ?)", -1, &insert, nullptr);
        for (auto _ : state) {
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int id = 1; id <= rows; ++id) {
                sqlite3_bind_int(insert, 1, id);
                sqlite3_bind_int(insert, 2, id);
                if (sqlite3_step(insert) != SQLITE_DONE)
                    state.SkipWithError(sqlite3_errmsg(db));
                sqlite3_reset(insert);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            state.PauseTiming();
            sqlite3_exec(db, "DELETE FROM tbLong", nullptr, nullptr, nullptr);
            state.ResumeTiming();
        }
        sqlite3_finalize(insert);
        sqlite3_close_v2(db);
    } else {
        PGconn *pg = PQconnectdb(address.constData());
        const QByteArray table = catalogues.schema().toUtf8() + ".tblong";
        const QByteArray insert = "INSERT INTO " + table + " (id, qta) VALUES ($1::int, $2::int)";
        PQclear(PQprepare(pg, "ins", insert.constData(), 2, nullptr));
        for (auto _ : state) {
            PQclear(PQexec(pg, "BEGIN"));
            for (int id = 1; id <= rows; ++id) {
                const QByteArray n = QByteArray::number(id);
                const char *values[] = {n.constData(), n.constData()};
                PGresult *r = PQexecPrepared(pg, "ins", 2, values, nullptr, nullptr, 0);
                if (PQresultStatus(r) != PGRES_COMMAND_OK)
                    state.SkipWithError(PQerrorMessage(pg));
                PQclear(r);
            }
            PQclear(PQexec(pg, "COMMIT"));
            state.PauseTiming();
            PQclear(PQexec(pg, ("DELETE FROM " + table).constData()));
            state.ResumeTiming();
        }
        PQfinish(pg);
    }
    rowsPerSecond(state);
}

// One statement of an engine transaction that changes every row of a 10 000-row table (as a
// fulfilment run updates its lines): the registry claims the table whole at once, not row by
// row; beside it the engine alone, the same statement in one transaction.
const QString bulkUpdate = QStringLiteral("UPDATE tbLock SET Qta = Qta + 1 WHERE Id > 0");

void BM_BulkUpdateEngineTransaction(benchmark::State &state)
{
    db::EngineKind engine;
    db::Connection c;
    if (!openConnection(state, engine, c))
        return;
    for (auto _ : state) {
        c.BeginEngineTrans();
        if (c.Execute(bulkUpdate) != lockRows)
            state.SkipWithError("not every row was changed");
        c.CommitTrans();
    }
    perRow(state);
}

void BM_BulkUpdateEngineAlone(benchmark::State &state)
{
    db::EngineKind engine;
    if (!engineOf(state, engine))
        return;
    const QByteArray address = catalogues.engineAddress(engine).toUtf8();
    if (engine == db::EngineKind::SQLite) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(address.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); // as the program's connections
        sqlite3_stmt *update = nullptr;
        sqlite3_prepare_v2(db, bulkUpdate.toUtf8().constData(), -1, &update, nullptr);
        for (auto _ : state) {
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(db) != lockRows)
                state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(update);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(update);
        sqlite3_close_v2(db);
    } else {
        PGconn *pg = PQconnectdb(address.constData());
        const QByteArray update = "UPDATE " + catalogues.schema().toUtf8() + ".tblock SET qta = qta + 1 WHERE id > 0";
        for (auto _ : state) {
            PQclear(PQexec(pg, "BEGIN"));
            PGresult *r = PQexec(pg, update.constData());
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                state.SkipWithError(PQerrorMessage(pg));
            PQclear(r);
            PQclear(PQexec(pg, "COMMIT"));
        }
        PQfinish(pg);
    }
    perRow(state);
}

// A transaction that changes every row of a table through a recordset, as a rebuild does.
void BM_LongTransactionByRecordset(benchmark::State &state)
{
    db::EngineKind engine;
    db::Connection c;
    if (!openConnection(state, engine, c))
        return;
    const int rows = int(state.range(1));
    c.BeginTrans();
    for (int id = 1; id <= rows; ++id)
        c.Execute(QStringLiteral("INSERT INTO tbLong (Id, Qta) VALUES (?, 0)"), {id});
    c.CommitTrans();
    for (auto _ : state) {
        c.BeginTrans();
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM tbLong"), c, db::adOpenKeyset, db::adLockOptimistic);
        for (; !rs.Eof(); rs.MoveNext()) {
            rs.fields()[QStringLiteral("Qta")].setValue(rs.value(QStringLiteral("Qta")).toInt() + 1);
            rs.Update();
        }
        c.CommitTrans();
    }
    c.Execute(QStringLiteral("DELETE FROM tbLong"));
    rowsPerSecond(state);
}

// A transaction that inserts its rows one statement each while another connection keeps one
// row of the same table, as when a user edits one journal row during a posting: the cost of a
// row must not grow with the rows already written ("per_row" flat from 5 000 to 40 000).
void BM_LongTransactionWithAHeldRow(benchmark::State &state)
{
    db::EngineKind engine;
    db::Connection c;
    if (!openConnection(state, engine, c))
        return;
    const int rows = int(state.range(1));
    db::Connection editor;
    editor.Open(catalogues.connectionString(engine));
    editor.Execute(QStringLiteral("INSERT INTO tbLong (Id, Qta) VALUES (0, 0)"));
    editor.BeginTrans();
    db::Recordset held;
    held.Open(QStringLiteral("SELECT * FROM tbLong WHERE Id = 0"), editor, db::adOpenKeyset, db::adLockPessimistic);
    for (auto _ : state)
        insertLongRows(state, c, rows);
    editor.CommitTrans();
    c.Execute(QStringLiteral("DELETE FROM tbLong"));
    rowsPerSecond(state);
    state.counters["per_row"] = benchmark::Counter(double(state.iterations()) * rows,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A second connection asking for a held row: refused at once, whatever the machine's load
// (the tests check that it is refused, with the holder named; how fast is measured here).
void BM_RefusalOfAHeldRow(benchmark::State &state)
{
    db::EngineKind engine;
    db::Connection holder;
    if (!openConnection(state, engine, holder))
        return;
    db::Connection asker;
    asker.Open(catalogues.connectionString(engine));
    holder.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
    asker.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
    holder.BeginTrans();
    db::Recordset held;
    held.Open(lockStatement, holder, db::adOpenKeyset, db::adLockPessimistic, {1});
    db::Recordset rs;
    for (auto _ : state) {
        asker.BeginTrans();
        try {
            rs.Open(lockStatement, asker, db::adOpenKeyset, db::adLockPessimistic, {1});
            asker.RollbackTrans();
            state.SkipWithError("the held row was granted");
            break;
        } catch (const db::DbException &) {
        }
        asker.RollbackTrans();
    }
    holder.CommitTrans();
}

} // namespace

BENCHMARK(BM_LockAndReleaseByRecordset)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LockAndReleaseRegistry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LockCostOverUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RefusalOfAHeldRow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LongTransactionByStatements)
    ->ArgsProduct({{0, 1}, {1000, 10000, 50000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_LongTransactionByRecordset)
    ->ArgsProduct({{0, 1}, {1000, 10000, 50000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_LongEngineTransaction)
    ->ArgsProduct({{0, 1}, {1000, 10000, 50000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_LongTransactionEngineAlone)
    ->ArgsProduct({{0, 1}, {1000, 10000, 50000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_LongTransactionWithAHeldRow)
    ->ArgsProduct({{0, 1}, {5000, 10000, 20000, 40000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_BulkUpdateEngineTransaction)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BulkUpdateEngineAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SingleRowUpdateCommitted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SingleRowUpdateEngineAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    db::keepFreedMemoryForReads(); // as the program sets it
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    catalogues.clear();
    return 0;
}
