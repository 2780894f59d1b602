// The four treasury analyses over a year of 200 000 bank movements (20 causals, 500 subjects,
// both sides, a fifth of them budget movements), each against the raw aggregate query the
// engine stands on: the same year's movements grouped by the month of the value date and by
// causal or subject, read through the data layer with nothing written.
#include "BenchInstallation.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "treasury/engine/TreasuryAnalyses.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int yearMovements = 200000;

// Builds the installation on the first call and fills it once; later calls return the same object.
// Each benchmark reaches this before its timed loop, so the filling is not measured and any one of
// them can be run alone.
BenchInstallation &installation()
{
    static BenchInstallation inst(BenchInstallationOptions{.serverWhenAvailable = true, .mainWindow = false});
    static bool filled = false;
    if (!filled) {
        filled = true;
        GLocale().Iso = QStringLiteral("IT");
        GLocale().FmtData = QStringLiteral("ddmmyy");
        GLocale().StileDataSql = 103;
        GSession().DataLavoro = QStringLiteral("150326");
        GSession().Utente = QStringLiteral("ADMIN");
        GSession().NumUtente = 1;
        BenchInstallation::fillInBatches(
            BenchInstallation::company(QStringLiteral("CONTABPN")), yearMovements, [](db::Session &s, int i) {
                // Even rows are receipts, odd ones payments. As 20 and 500 are even too, a causal
                // or subject has movements on one side only: causal 1 gets receipts, causal 2
                // payments.
                const bool receipt = i % 2 == 0;
                const QString datav = QStringLiteral("%1%226")
                                          .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                          .arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
                // The unused side is left null, not zero. IMPSALD is 0 on each fifth row, and
                // since 5 divides 20 it depends on the causal: causals 1, 6, 11 and 16 have only
                // 0, the other sixteen only 1. Row 30, for example, is a receipt of 130 for causal
                // 11 and subject 31, with IMPSALD 0.
                s.execute(QStringLiteral("INSERT INTO tbTesor26 (DATA, DATAV, DAREAVERE, ENTRATA, USCITA, BANCA, "
                                         "NUMCAUS, CAUSALE, CLASSIF, CODICE_CF, NOMIN_CF, IMPSALD) VALUES "
                                         "(?, ?, ?, ?, ?, 'BANCA DI PROVA', ?, ?, 'BONIFICO', ?, ?, ?)"),
                          {datav, datav, receipt ? QStringLiteral("E") : QStringLiteral("U"),
                           receipt ? QVariant(100.0 + i % 50) : QVariant(), receipt ? QVariant() : QVariant(75.5),
                           i % 20 + 1, QStringLiteral("CAUSALE %1").arg(i % 20 + 1), i % 500 + 1,
                           QStringLiteral("SOGGETTO %1").arg(i % 500 + 1), i % 5 == 0 ? 0 : 1});
            });
    }
    return inst;
}

// The connection handed to the analyses is on CONTAB, while the movements are in CONTABPN. The
// benchmarks call this inside the timed loop, so obtaining it counts; the temporary pointer keeps
// the connection alive until the analysis returns.
std::shared_ptr<db::Connection> work()
{
    const QString cs = BenchInstallation::company(QStringLiteral("CONTAB"));
    return db::Connection::onSession(db::pooledSession(cs), cs);
}

// The raw aggregate: the statement on the year's movements, its rows read.
void raw(benchmark::State &state, const QString &select, const QString &groupBy)
{
    // Must come first: the session below is opened on the catalogue this call creates and fills.
    installation();
    const std::shared_ptr<db::Session> s = db::pooledSession(BenchInstallation::company(QStringLiteral("CONTABPN")));
    // The same text ends both the select list and the GROUP BY, so `select` and `groupBy` must be
    // empty or end with a comma. With "NUMCAUS, IMPSALD, " the grouping is by causal, IMPSALD and
    // month; with an empty text, by month alone.
    const QString month = QStringLiteral("MONTH(") + valueDateExpression() + u')';
    int rows = 0;
    for (auto _ : state)
        rows = s->execute(QStringLiteral("SELECT ") + select + month + QStringLiteral(" FROM tbTesor26 GROUP BY ") +
                          groupBy + month)
                   .rowCount;
    state.counters["rows"] = rows;
}

// Covers January to December 2026, with a new default condition on each pass so that nothing
// carries over from the one before.
void BM_Availability(benchmark::State &state)
{
    installation();
    for (auto _ : state) {
        MovementCondition condition;
        ElaboraADR(*work(), condition, QStringLiteral("2026"), 1, QStringLiteral("2026"), 12, QString());
    }
}

void BM_RawAvailability(benchmark::State &state)
{
    // A null amount fails the > 0 test and adds 0, so the side a row leaves empty does not affect
    // the sums.
    raw(state,
        QStringLiteral("SUM(CASE WHEN ENTRATA > 0 THEN ENTRATA ELSE 0 END), SUM(CASE WHEN USCITA > 0 THEN USCITA "
                       "ELSE 0 END), "),
        QString());
}

void BM_ActualBudget(benchmark::State &state)
{
    installation();
    for (auto _ : state)
        ElaboraACB(*work(), QStringLiteral("2026"), 1, 12, false);
}

void BM_RawActualBudget(benchmark::State &state)
{
    // IMPSALD in the grouping adds no groups on this data, because each causal has a single value
    // of it.
    raw(state, QStringLiteral("NUMCAUS, IMPSALD, SUM(ENTRATA), SUM(USCITA), "), QStringLiteral("NUMCAUS, IMPSALD, "));
}

void BM_PerSubject(benchmark::State &state)
{
    installation();
    for (auto _ : state)
        ElaboraARS(*work(), QStringLiteral("2026"), 1, 12, {}, {}, {});
}

void BM_RawPerSubject(benchmark::State &state)
{
    // Code and name come from the same number, so grouping by both still gives 500 subjects before
    // the split by month.
    raw(state, QStringLiteral("CODICE_CF, NOMIN_CF, SUM(ENTRATA), SUM(USCITA), "),
        QStringLiteral("CODICE_CF, NOMIN_CF, "));
}

void BM_PerCausal(benchmark::State &state)
{
    installation();
    for (auto _ : state)
        ElaboraARC(*work(), QStringLiteral("2026"), 1, 12, {}, {}, {});
}

// Groups by causal over the whole table, without the month, which is why it does not go through
// raw(). The result has 20 rows.
void BM_RawPerCausal(benchmark::State &state)
{
    installation();
    const std::shared_ptr<db::Session> s = db::pooledSession(BenchInstallation::company(QStringLiteral("CONTABPN")));
    int rows = 0;
    // CAUSALE is not in the GROUP BY, so it needs an aggregate; MIN returns the one name each
    // number has.
    for (auto _ : state)
        rows = s->execute(QStringLiteral("SELECT NUMCAUS, MIN(CAUSALE), SUM(ENTRATA), SUM(USCITA) FROM tbTesor26 "
                                         "GROUP BY NUMCAUS"))
                   .rowCount;
    state.counters["rows"] = rows;
}

} // namespace

// Three passes are fixed here and below, in place of the library's own choice of a count from the
// running time.
BENCHMARK(BM_Availability)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawAvailability)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ActualBudget)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawActualBudget)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PerSubject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawPerSubject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PerCausal)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawPerCausal)->Unit(benchmark::kMillisecond)->Iterations(3);
