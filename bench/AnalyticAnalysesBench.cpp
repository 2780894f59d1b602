// The analytic text reports over a year of 100 000 analytic movement lines (the demo chart's
// accounts on eight centres): the analytic balance by centre and account and budget against
// actual, each computed and written into the user's spool as their preview writes it,
// against the raw aggregate query they rest on (the lines summed by account and centre over
// the same period).
#include "BenchInstallation.h"
#include "analytics/AnalyticTextReports.h"
#include "analytics/engine/AnalyticBalance.h"
#include "analytics/engine/BudgetAgainstActual.h"
#include "printing/engine/TextSpool.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int movementLines = 100000;

struct Installation : BenchInstallation {
    Installation() : BenchInstallation(BenchInstallationOptions{.serverWhenAvailable = true, .demo = true})
    {
        usePostingLocale();
        GLocale().FmtData = QStringLiteral("ddmmyy");
        QStringList accounts;
        QList<QVariantList> chart;
        const db::QueryResult r = db::pooledSession(company(QStringLiteral("CONTAB")))
                                      ->execute(QStringLiteral("SELECT CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, "
                                                               "SPECIFCOSTO FROM tbXPConti WHERE LEN(CODCONTO) = 6"));
        for (int i = 0; i < r.rowCount; ++i)
            chart.append(r.cells.mid(i * 5, 5));
        if (chart.isEmpty())
            benchSetUpFailed(QStringLiteral("the demo chart has no account"));
        const QDate first(2026, 1, 1);
        fillInBatches(company(QStringLiteral("CONTABPN")), movementLines, [&](db::Session &s, int i) {
            const QVariantList &account = chart[i % chart.size()];
            s.execute(
                QStringLiteral("INSERT INTO tbMovv26 (NUMERO, CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, "
                               "SPECIFCOSTO, DATACONS, CODCENTROC, CENTRO, PREZZ_VEND, XYZ) VALUES (?, ?, ?, ?, ?, "
                               "?, ?, ?, 'CENTRO', ?, 'M')"),
                {1 + i / 10, account[0], account[1], account[2], account[3], account[4],
                 first.addDays(i % 365).toString(QStringLiteral("ddMMyyyy")), 1 + i % 8, 10 + i % 90});
        });
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

AnalysisRun yearRun(short variant)
{
    AnalysisRun r;
    r.variant = variant;
    r.from = QDate(2026, 1, 1);
    r.to = QDate(2026, 12, 31);
    r.year = QStringLiteral("26");
    r.lastLevel = 3;
    return r;
}

// The pages written into the spool tables as the preview writes them, before the viewer.
void spoolPages(const AnalysisPages &pages)
{
    TextSpool spool;
    int counter = 0;
    if (StampVid0(0, spool, QStringLiteral("tbStamp"), counter) == 0)
        benchSetUpFailed(QStringLiteral("the spool cannot be opened"));
    spoolAnalysisPages(pages, spool);
    writeSpool(spool, 1, 70);
    closeIfOpen(spool.connection);
}

void BM_AnalyticBalancePreview(benchmark::State &state)
{
    installation();
    for (auto _ : state) {
        const AnalysisPages pages = analyticBalancePages(yearRun(1));
        spoolPages(pages);
        state.counters["pages"] = pages.pages;
    }
}

void BM_BudgetAgainstActualPreview(benchmark::State &state)
{
    installation();
    for (auto _ : state) {
        const AnalysisPages pages = budgetAgainstActualPages(yearRun(1));
        spoolPages(pages);
        state.counters["pages"] = pages.pages;
    }
}

// The yardstick: the lines of the period summed by account and centre.
void BM_RawAggregateQuery(benchmark::State &state)
{
    installation();
    const AnalysisRun run = yearRun(1);
    for (auto _ : state) {
        const db::QueryResult r =
            db::pooledSession(Installation::company(QStringLiteral("CONTABPN")))
                ->execute(QStringLiteral("SELECT CODCONTO, CODCENTROC, SUM(PREZZ_VEND) FROM tbMovv26") +
                              analysisPeriodCondition(QStringLiteral("DATACONS"), true) +
                              QStringLiteral(" GROUP BY CODCONTO, CODCENTROC"),
                          analysisPeriodValues(run));
        benchmark::DoNotOptimize(r.rowCount);
    }
}

} // namespace

BENCHMARK(BM_RawAggregateQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyticBalancePreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BudgetAgainstActualPreview)->Unit(benchmark::kMillisecond);
