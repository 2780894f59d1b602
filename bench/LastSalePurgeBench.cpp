// The duplicate purge of the last sale prices ("Scarica Corrisp."): 5 000 rows of 100 customers
// and 10 articles, each customer's article sold five times at one price once rounded (4 000
// rows go), against one DELETE of the same rows on the raw engine; and the picker's history
// limit on one customer and article with 1 000 sales in its pricing mode (995 go).
#include "BenchInstallation.h"
#include "articles/engine/LastSalePrices.h"
#include "articles/engine/LastSalesHistory.h"
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int lastSaleRows = 5000;

struct Installation : BenchInstallation {
    QString articoli = company(QStringLiteral("ARTICOLI"));

    void refill()
    {
        fill(articoli, [](db::Connection &c) {
            c.Execute(QStringLiteral("DELETE FROM tbUltVend"));
            for (int i = 0; i < lastSaleRows; ++i)
                c.Execute(
                    QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, PREZZ_VEND, DATA) VALUES (?, ?, ?, ?)"),
                    {i % 10 + 1, i / 10 % 100 + 1, (i / 1000 % 2 ? 10.001 : 10.0),
                     QStringLiteral("%1-03-26").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))});
        });
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

void BM_PurgeRepeatedLastSales(benchmark::State &state)
{
    Installation &inst = installation();
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        inst.refill();
        db::Connection c;
        c.Open(inst.articoli);
        state.ResumeTiming();
        deleted = purgeRepeatedLastSales(c, 2);
    }
    state.counters["rows"] = lastSaleRows;
    state.counters["deleted"] = deleted;
}

void BM_DeleteTheSameRowsInOneStatement(benchmark::State &state)
{
    Installation &inst = installation();
    for (auto _ : state) {
        state.PauseTiming();
        inst.refill();
        db::Connection c;
        c.Open(inst.articoli);
        state.ResumeTiming();
        c.BeginTrans();
        c.Execute(QStringLiteral("DELETE FROM tbUltVend WHERE SQZ NOT IN (SELECT MAX(SQZ) FROM tbUltVend GROUP BY "
                                 "CODICE_CF, NUMERO, ROUND(PREZZ_VEND, 2))"));
        c.CommitTrans();
    }
    state.counters["rows"] = lastSaleRows;
}

void BM_TrimLastSalesHistory(benchmark::State &state)
{
    Installation &inst = installation();
    constexpr int sales = 1000;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Installation::fill(inst.articoli, [](db::Connection &c) {
            c.Execute(QStringLiteral("DELETE FROM tbUltVend"));
            for (int i = 0; i < sales; ++i)
                c.Execute(QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, PREZZ_VEND, RICARSCON, DATA) "
                                         "VALUES (1, 1, 10, 1, ?)"),
                          {QStringLiteral("%1/%2/25")
                               .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                               .arg(i / 28 % 12 + 1, 2, 10, QLatin1Char('0'))});
        });
        db::Connection c;
        c.Open(inst.articoli);
        state.ResumeTiming();
        deleted = trimLastSalesHistory(c, 1, 1, true);
    }
    state.counters["rows"] = sales;
    state.counters["deleted"] = deleted;
}

} // namespace

BENCHMARK(BM_PurgeRepeatedLastSales)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteTheSameRowsInOneStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TrimLastSalesHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
