// The stock-load repair over 2 000 articles of the first warehouse with five lots each at
// five prices (nothing to merge, so every run walks the same 10 000 lots and rewrites the
// 2 000 totals), and the same walk with one lot of each article to merge into its newest,
// the lots written back between runs, not measured.
#include "BenchInstallation.h"
#include "maintenance/engine/StockLoadRepair.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace
{

constexpr int stockArticles = 2000;
constexpr int lotsPerArticle = 5;

struct StockInstallation : BenchInstallation {
    QString articoli = company(QStringLiteral("ARTICOLI"));

    StockInstallation() : BenchInstallation(BenchInstallationOptions{.mainWindow = false})
    {
        usePostingLocale();
        fill(articoli, [](db::Connection &c) {
            c.Execute(QStringLiteral("DELETE FROM tbSituaz"));
            c.Execute(QStringLiteral("DELETE FROM tbArt"));
            for (int i = 1; i <= stockArticles; ++i) {
                c.Execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES (?, ?)"),
                          {QStringLiteral("LOT%1").arg(i), QStringLiteral("ARTICOLO %1").arg(i)});
            }
            c.Execute(
                QStringLiteral("INSERT INTO tbArt (NUMERO) SELECT NUMERO FROM tbArticoli WHERE CODICE LIKE 'LOT%'"));
        });
        fillInBatches(articoli, stockArticles * lotsPerArticle, [](db::Session &s, int i) {
            s.execute(
                QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, QUANTITA, DATA) SELECT NUMERO, "
                               "1, ?, 2, ? FROM tbArticoli WHERE CODICE = ?"),
                {10.0 + i % lotsPerArticle, QDate(2026, 1, 1).addDays(i % lotsPerArticle),
                 QStringLiteral("LOT%1").arg(1 + i / lotsPerArticle)});
        });
    }

    // One lot of each article at its newest lot's price, to be merged.
    void plantMerges() const
    {
        fill(articoli, [](db::Connection &c) {
            c.Execute(
                QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, QUANTITA, DATA) SELECT NUMERO, "
                               "1, ?, 1, ? FROM tbArt"),
                {10.0 + (lotsPerArticle - 1), QDate(2025, 1, 1)});
        });
    }
};

StockInstallation &stockInstallation()
{
    static StockInstallation inst;
    return inst;
}

void BM_VerifCarichiMagWalk(benchmark::State &state)
{
    stockInstallation();
    ui::ScriptedPrompt prompt;
    for (auto _ : state)
        if (!VerifCarichiMag(GCompanyFolder().PathDitta, true, false))
            benchSetUpFailed(QStringLiteral("the repair failed"));
    state.counters["lots/s"] = benchmark::Counter(double(stockArticles * lotsPerArticle) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_VerifCarichiMagMerges(benchmark::State &state)
{
    StockInstallation &inst = stockInstallation();
    ui::ScriptedPrompt prompt;
    for (auto _ : state) {
        state.PauseTiming();
        inst.plantMerges();
        state.ResumeTiming();
        if (!VerifCarichiMag(GCompanyFolder().PathDitta, true, false))
            benchSetUpFailed(QStringLiteral("the repair failed"));
    }
    state.counters["merges/s"] =
        benchmark::Counter(double(stockArticles) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_VerifCarichiMagWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifCarichiMagMerges)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
