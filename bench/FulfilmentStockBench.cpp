// The fulfilment run with its stock and target-row steps: a job of 2 000 lines on 400 articles,
// each with one lot, fulfilled into an invoice (mode 5): per line the article and its totals,
// the lot, the target row and the line's bookkeeping, then the invoice's totals. The yardstick
// is the engine alone doing the same reads, inserts and updates in one transaction (and the
// data layer's own floor for the writes). Each iteration is rolled back, so that every run
// finds the job open and the lots as they were.
#include "JobIntoInvoice.h"

namespace
{

constexpr int jobLines = 2000;
constexpr int articles = 400;

JobInvoiceInstallation &installation()
{
    static JobInvoiceInstallation i(QStringLiteral("BEN"), articles, jobLines);
    return i;
}

void BM_FulfilmentIntoInvoice(benchmark::State &state)
{
    jobIntoInvoiceRuns(state, installation());
}
BENCHMARK(BM_FulfilmentIntoInvoice)->Unit(benchmark::kMillisecond)->Iterations(3);

// The data layer's own floor for the same writes: per line the totals, the lot, the invoice row
// and the line written by one statement each through the run's kind of connection, in one
// transaction over the three catalogues, rolled back.
void BM_FulfilmentStockDataLayer(benchmark::State &state)
{
    JobInvoiceInstallation &in = installation();
    auto connection = std::make_shared<db::Connection>();
    connection->Open(BenchInstallation::company(QStringLiteral("FATTURE")));
    const db::RecordsetPtr lines = connection->OpenRecordset(
        QStringLiteral("SELECT L.SQZ, L.QUANTITA, A.NUMERO, S.SQZ AS LOT FROM COMMESSE.dbo.tbComm26 L JOIN "
                       "ARTICOLI.dbo.tbArticoli A ON A.CODICE = L.CODICE JOIN ARTICOLI.dbo.tbSituaz S ON S.NUMERO = "
                       "A.NUMERO WHERE L.NUMERO_DOC = ? ORDER BY L.SQZ"),
        {in.job});
    struct Line {
        QVariant sqz, quantity, article, lot;
    };
    QList<Line> all;
    for (; !lines->Eof(); lines->MoveNext())
        all.append({lines->value(QStringLiteral("SQZ")), lines->value(QStringLiteral("QUANTITA")),
                    lines->value(QStringLiteral("NUMERO")), lines->value(QStringLiteral("LOT"))});
    for (auto _ : state) {
        connection->BeginEngineTrans();
        for (const Line &l : all) {
            connection->Execute(
                QStringLiteral("UPDATE ARTICOLI.dbo.tbArt SET QUANTITA = QUANTITA - ? WHERE NUMERO = ?"),
                {l.quantity, l.article});
            connection->Execute(
                QStringLiteral("UPDATE ARTICOLI.dbo.tbSituaz SET QUANTITA = QUANTITA - ? WHERE SQZ = ?"),
                {l.quantity, l.lot});
            connection->Execute(QStringLiteral("INSERT INTO tbMovvFV26 (NUMERO_DOC, NUMERO, QUANTITA, PREZZ_VEND) "
                                               "VALUES (?, ?, ?, ?)"),
                                {in.invoice, l.article, l.quantity, 20 * l.quantity.toDouble()});
            connection->Execute(
                QStringLiteral("UPDATE COMMESSE.dbo.tbComm26 SET QUANTITA = 0, RUN = 1, QUANTITA1 = ? WHERE SQZ = ?"),
                {l.quantity, l.sqz});
        }
        state.PauseTiming();
        connection->RollbackTrans();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(jobLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FulfilmentStockDataLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

// Per line: the job line, the article with its totals, its lots; the totals, the lot and the
// line updated, the invoice row added; then the invoice rows read back for the totals.
void BM_FulfilmentStockRawEngine(benchmark::State &state)
{
    engineAloneJobIntoInvoice(state, installation());
}
BENCHMARK(BM_FulfilmentStockRawEngine)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
