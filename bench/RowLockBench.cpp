// Row locks: 10 000 rows locked and released one after the other, on each engine, as the
// lock routines take them (a transaction, a pessimistic recordset on the row, the commit)
// and through the lock registry alone; as the yardstick, 10 000 single-row UPDATEs, each
// committed on its own. On both engines a lock and its release, by either path, should cost
// no more than such an UPDATE.
//
// A long transaction (a posting, a rebuild) writes 1 000, 10 000 and 50 000 rows, through
// statements and through a recordset: the rows per second must stay the same whatever the
// number of rows, as each row costs the same in the lock registry; also while another
// connection keeps one row of the table (5 000 to 40 000 rows).
//
// The server engine runs when ZAVRO_TEST_PG is set (scripts/with-test-postgres), in a
// database of its own.
#include "EngineCatalogues.h"
#include "platform/db/Recordset.h"

#include <QElapsedTimer>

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

// The yardstick: a single-row UPDATE committed on its own.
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
// committed UPDATE), so that a busy machine weighs on the three alike: "recordset_ratio" and
// "registry_ratio" are the cost of a lock and its release over the cost of the UPDATE.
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
    QElapsedTimer clock;
    qint64 byRecordset = 0, byRegistry = 0, byUpdate = 0;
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
        }
    }
    state.counters["recordset_ratio"] = double(byRecordset) / double(qMax<qint64>(byUpdate, 1));
    state.counters["registry_ratio"] = double(byRegistry) / double(qMax<qint64>(byUpdate, 1));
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
BENCHMARK(BM_LongTransactionWithAHeldRow)
    ->ArgsProduct({{0, 1}, {5000, 10000, 20000, 40000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_SingleRowUpdateCommitted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    catalogues.clear();
    return 0;
}
