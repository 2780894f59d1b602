// The chart's classification print over 200 balance-sheet items of 20 accounts each (4 000
// accounts) and a year of 20 000 journal lines on them: the cells of the full print (one
// bound account query per item) and of the moved accounts only (one query), against the raw
// join of items and accounts they rest on.
#include "BenchInstallation.h"
#include "accounting/engine/ClassificationPrint.h"
#include "core/GlobalSession.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int items = 200, accountsPerItem = 20, journalLines = 20000;

QString accountCode(int n)
{
    return QStringLiteral("B%1").arg(n, 3, 10, QLatin1Char('0'));
}

struct Installation : BenchInstallation {
    Installation() : BenchInstallation(BenchInstallationOptions{.serverWhenAvailable = true, .demo = true})
    {
        GSession().AnnoTab = QStringLiteral("26");
        fillInBatches(company(QStringLiteral("CONTAB")), items, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbBil (CONTO, DESCR) VALUES (?, ?)"),
                      {QStringLiteral("0B%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("VOCE %1").arg(i)});
        });
        fillInBatches(company(QStringLiteral("CONTAB")), items * accountsPerItem, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1, TIPOCONTO, CLASS) VALUES (?, ?, 1, ?)"),
                      {accountCode(i), QStringLiteral("CONTO %1").arg(i),
                       QStringLiteral("0B%1").arg(i / accountsPerItem, 4, 10, QLatin1Char('0'))});
        });
        fillInBatches(company(QStringLiteral("CONTABPN")), journalLines, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO) VALUES (?, ?, "
                                     "'D', 10)"),
                      {900000 + i / 4, accountCode(i % (items * accountsPerItem)) + QStringLiteral("01")});
        });
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

void BM_ClassificationCells(benchmark::State &state)
{
    installation();
    for (auto _ : state) {
        const QList<ClassificationCell> cells = classificationCells(0, state.range(0) != 0);
        state.counters["cells"] = double(cells.size());
    }
}

// The yardstick: the items joined with their accounts in one query.
void BM_RawItemsAndAccounts(benchmark::State &state)
{
    installation();
    for (auto _ : state) {
        const db::QueryResult r =
            db::pooledSession(Installation::company(QStringLiteral("CONTAB")))
                ->execute(QStringLiteral("SELECT tbBil.DESCR, tbPConti.CODCONTO, tbPConti.DESCR1 FROM tbBil, tbPConti "
                                         "WHERE RTrim(tbPConti.CLASS) = tbBil.CONTO ORDER BY tbBil.CONTO, "
                                         "tbPConti.CODCONTO"));
        benchmark::DoNotOptimize(r.rowCount);
    }
}

} // namespace

BENCHMARK(BM_RawItemsAndAccounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassificationCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
