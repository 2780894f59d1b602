// The order repair over 5 000 supplier orders of two rows each, every header and row without
// its delivery date (10 000 lines repaired), the dates written back between runs, not
// measured; and the same walk over the repaired orders, which finds nothing to write.
#include "BenchInstallation.h"
#include "maintenance/engine/OrderRepair.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace
{

constexpr int repairOrders = 5000;

struct OrderInstallation : BenchInstallation {
    QString moviment = company(QStringLiteral("MOVIMENT"));

    OrderInstallation() : BenchInstallation(BenchInstallationOptions{.mainWindow = false})
    {
        usePostingLocale();
        GSession().DataLavoro = QStringLiteral("150326");
        // Numbers from 100000 up mark the orders made here; the row insert below and the header
        // update in spoil() select by that bound.
        fillInBatches(moviment, repairOrders, [](db::Session &s, int i) {
            s.execute(
                QStringLiteral("INSERT INTO tbMovOF (NUMERO, DATA, CODICE_CF, CODICE_CAUS) VALUES (?, '010326', 1, 9)"),
                {100000 + i});
        });
        // Each pass adds one row per order, taking NUMERO_DOC from the stored headers, so the
        // headers must be written first; two passes over 5 000 headers give 10 000 rows.
        fill(moviment, [](db::Connection &c) {
            for (int row = 0; row < 2; ++row)
                c.Execute(
                    QStringLiteral("INSERT INTO tbMovvOF (NUMERO_DOC, CODICE) SELECT NUMERO_DOC, 'X' FROM tbMovOF "
                                   "WHERE NUMERO >= 100000"));
        });
    }

    // Clears the dates on headers and rows alike; without it a second iteration would meet the
    // dates the first one wrote.
    void spoil() const
    {
        fill(moviment, [](db::Connection &c) {
            c.Execute(QStringLiteral("UPDATE tbMovOF SET DATACONS = NULL WHERE NUMERO >= 100000"));
            c.Execute(QStringLiteral("UPDATE tbMovvOF SET DATACONS = NULL"));
        });
    }
};

OrderInstallation &orderInstallation()
{
    // Built at the first call and shared by both measures, so the second meets the orders as the
    // first left them.
    static OrderInstallation inst;
    return inst;
}

void BM_VerifDatRepairs(benchmark::State &state)
{
    OrderInstallation &inst = orderInstallation();
    ui::ScriptedPrompt prompt;
    for (auto _ : state) {
        state.PauseTiming();
        inst.spoil();
        state.ResumeTiming();
        VerifDat(GCompanyFolder().PathDitta, true, QDate(2026, 12, 14));
    }
    // Rows are counted, headers are not: 5 000 * 2 * 3 iterations makes 30 000, which kIsRate
    // divides by the measured time.
    state.counters["lines/s"] =
        benchmark::Counter(double(repairOrders * 2) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VerifDatSoundOrders(benchmark::State &state)
{
    // Relies on BM_VerifDatRepairs, registered before it, whose last iteration ends with a repair
    // and not with spoil().
    orderInstallation();
    ui::ScriptedPrompt prompt;
    for (auto _ : state)
        VerifDat(GCompanyFolder().PathDitta, false, QDate(2026, 12, 14));
    state.counters["lines/s"] =
        benchmark::Counter(double(repairOrders * 2) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_VerifDatRepairs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifDatSoundOrders)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
