// The fulfilment run in mode 0 over a job of 10 000 lines, with a stock step that moves
// nothing: what the run costs in reading, deciding and writing back the lines' bookkeeping.
// The run goes in an engine transaction, as the program's runs do (the job fulfilment and the
// postings that run it).
// The yardstick is the raw embedded engine updating the same lines with the same values in
// one transaction. Each iteration is rolled back, so that every run finds the job open.
#include "FulfilmentRuns.h"
#include "RawEngine.h"
#include "support/JobFulfilmentCall.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int jobLines = 10000;

// A value of a row read as the engine holds it: a number as a number, a text as its bytes.
void readByType(sqlite3_stmt *s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        benchmark::DoNotOptimize(sqlite3_column_int64(s, column));
        break;
    case SQLITE_FLOAT:
        benchmark::DoNotOptimize(sqlite3_column_double(s, column));
        break;
    case SQLITE_TEXT:
        benchmark::DoNotOptimize(sqlite3_column_text(s, column));
        benchmark::DoNotOptimize(sqlite3_column_bytes(s, column));
        break;
    case SQLITE_BLOB:
        benchmark::DoNotOptimize(sqlite3_column_blob(s, column));
        break;
    default:
        break;
    }
}

class NoStock : public FulfilmentSteps
{
public:
    void postStock(FulfilmentRun &, FulfilmentPass &) override {}
    void writeTargetRow(FulfilmentRun &, const FulfilmentPass &) override {}
    void targetTotals(FulfilmentRun &, int, int) override {}
};

struct Installation : BenchInstallation {
    QString commesseFile;
    int job = 0;

    Installation() : BenchInstallation(BenchInstallationOptions{.mainWindow = false})
    {
        usePostingLocale();
        job = addJob();
        fillInBatches(company(QStringLiteral("COMMESSE")), jobLines, [this](db::Session &s, int i) {
            s.execute(
                QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, NUMERO, QUANTITA, "
                               "QUANTITA1, PREZZ_ACQU, PREZZ_VEND, CODICE_IVA, ALIQCOD, VALUTA) VALUES (?, 'A', ?, "
                               "?, ?, ?, ?, 5, 20, '22', 22, 1)"),
                {job, QStringLiteral("ART%1").arg(i % 400), QStringLiteral("RIGA %1").arg(i), 1 + i % 400, 2 + i % 5,
                 i % 4 == 0 ? 1 : 2 + i % 5});
        });
        commesseFile = catalogueFile(QStringLiteral("COMMESSE.mdf"));
    }
};

Installation &installation()
{
    static Installation i;
    return i;
}

void BM_FulfilmentModeZero(benchmark::State &state)
{
    Installation &in = installation();
    fulfilmentRuns<NoStock>(state, QStringLiteral("COMMESSE"), jobLines,
                            [&](const std::shared_ptr<db::Connection> &connection, PostingNotices &) {
                                return jobFulfilmentCall(connection, in.job, 0);
                            });
}
BENCHMARK(BM_FulfilmentModeZero)->Unit(benchmark::kMillisecond)->Iterations(5);

// The data layer's own floor: one statement rewriting the bookkeeping columns of every line of
// the job in one engine transaction, rolled back.
void BM_FulfilmentDataLayerUpdate(benchmark::State &state)
{
    Installation &in = installation();
    auto connection = std::make_shared<db::Connection>();
    connection->Open(BenchInstallation::company(QStringLiteral("COMMESSE")));
    for (auto _ : state) {
        connection->BeginEngineTrans();
        connection->Execute(QStringLiteral("UPDATE tbComm26 SET QUANTITA = QUANTITA - QUANTITA1, RUN = 1, QUANTITA1 = "
                                           "QUANTITA WHERE NUMERO_DOC = ?"),
                            {in.job});
        state.PauseTiming();
        connection->RollbackTrans();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(jobLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FulfilmentDataLayerUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

// The raw engine reading the job's lines (each value by its type) and writing back the same
// bookkeeping, one transaction, rolled back.
void BM_FulfilmentRawEngine(benchmark::State &state)
{
    Installation &in = installation();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(in.commesseFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open COMMESSE"));
    sqlite3_stmt *read = nullptr, *full = nullptr, *part = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ", -1, &read, nullptr);
    sqlite3_prepare_v2(db, "UPDATE tbComm26 SET QUANTITA = 0, RUN = 1, QUANTITA1 = ? WHERE SQZ = ?", -1, &full,
                       nullptr);
    sqlite3_prepare_v2(db, "UPDATE tbComm26 SET QUANTITA = ?, QUANTITA1 = ? WHERE SQZ = ?", -1, &part, nullptr);
    const int sqz = sqliteColumn(read, "SQZ"), quantity = sqliteColumn(read, "QUANTITA"),
              fulfil = sqliteColumn(read, "QUANTITA1");
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_reset(read);
        sqlite3_bind_int(read, 1, in.job);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(read); ++c)
                readByType(read, c);
            const double q = sqlite3_column_double(read, quantity), f = sqlite3_column_double(read, fulfil);
            sqlite3_stmt *write = q <= f ? full : part;
            sqlite3_reset(write);
            if (q <= f) {
                sqlite3_bind_double(write, 1, q);
                sqlite3_bind_int(write, 2, sqlite3_column_int(read, sqz));
            } else {
                sqlite3_bind_double(write, 1, q - f);
                sqlite3_bind_double(write, 2, q - f);
                sqlite3_bind_int(write, 3, sqlite3_column_int(read, sqz));
            }
            sqlite3_step(write);
        }
        state.PauseTiming();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    for (sqlite3_stmt *s : {read, full, part})
        sqlite3_finalize(s);
    sqlite3_close(db);
    state.counters["rows/s"] = benchmark::Counter(double(jobLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FulfilmentRawEngine)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
