// The dashboard's figures over a year of 200 000 journal lines (20 000 entries of ten lines
// on revenue, cost and bank accounts) and 50 000 open items of customers and suppliers,
// against the raw aggregate statements they rest on (the same sums without reading the
// stored date texts as dates).
#include "BenchInstallation.h"
#include "monitor/engine/DashboardFigures.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int entries = 20000;
constexpr int linesPerEntry = 10;
constexpr int openItems = 50000;

// Fills the journal and the open items in its constructor, so a finished object means both
// catalogues are ready to be read. Entries go in before their lines, whose NUMREG is worked out
// from the entries' numbering.
struct Installation : BenchInstallation {
    Installation() : BenchInstallation(BenchInstallationOptions{.serverWhenAvailable = true, .demo = true})
    {
        usePostingLocale();
        GLocale().StileDataSql = 3;
        GSession().DataLavoro = QStringLiteral("150626");
        const QString journal = company(QStringLiteral("CONTABPN"));
        // Highest entry number before the fill, read first because the new lines are tied to
        // entries by counting on from it. An empty table gives NULL, which toInt turns into 0.
        const int base = db::pooledSession(journal)
                             ->execute(QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26"))
                             .cells.value(0)
                             .toInt();
        const QDate first(2026, 1, 1);
        fillInBatches(journal, entries, [&](db::Session &s, int i) {
            // Odd entries store a six-digit date, even ones an eight-digit date. As 365 is odd,
            // each day turns up in both forms: entry 0 has 01012026, entry 365 has 010126.
            s.execute(QStringLiteral("INSERT INTO tbPNota26 (DATAREG) VALUES (?)"),
                      {first.addDays(i % 365).toString(i % 2 ? QStringLiteral("ddMMyy") : QStringLiteral("ddMMyyyy"))});
        });
        const char *const accounts[] = {"801001", "801002", "901001", "902001", "410001", "410002", "120001"};
        fillInBatches(journal, entries * linesPerEntry, [&](db::Session &s, int i) {
            s.execute(
                QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DESCR1, IMPORTO, IMPORTO1) "
                               "VALUES (?, ?, 'BENCH', ?, ?)"),
                {base + 1 + i / linesPerEntry, QString::fromLatin1(accounts[i % 7]), double(i % 97), double(i % 89)});
        });
        // Due dates run over 500 days, from 01/01/26 to 15/05/27, so the working date 15/06/26
        // falls inside them: offsets 0 to 165 are due by then, 16 600 of the 50 000 items, and the
        // rest later.
        fillInBatches(company(QStringLiteral("ANNI")), openItems, [&](db::Session &s, int i) {
            s.execute(
                QStringLiteral("INSERT INTO tbPartite (SOGGETTO, DATA_SCAD, DARE, AVERE, SOSPESA) "
                               "VALUES (?, ?, ?, ?, 0)"),
                {i % 2, first.addDays(i % 500).toString(QStringLiteral("ddMMyy")), double(i % 300), double(i % 7)});
        });
    }
};

Installation &installation()
{
    // Built on the first call and shared by both benchmarks, however often the library calls them
    // again to settle the iteration count.
    static Installation inst;
    return inst;
}

void BM_DashboardFigures(benchmark::State &state)
{
    // Must precede the sessions, which open the catalogues it fills; being outside the loop, the
    // fill is not timed.
    installation();
    auto anni = db::pooledSession(Installation::company(QStringLiteral("ANNI")));
    auto journal = db::pooledSession(Installation::company(QStringLiteral("CONTABPN")));
    const QDate working = dashboard::workingDate();
    for (auto _ : state) {
        const dashboard::Split r = dashboard::openItems(*anni, dashboard::Side::Customers, working);
        const dashboard::Split p = dashboard::openItems(*anni, dashboard::Side::Suppliers, working);
        const dashboard::Split ie = dashboard::incomeExpenses(*journal, QStringLiteral("26"));
        const dashboard::Sales sales = dashboard::salesByMonth(*journal, QStringLiteral("26"));
        const QString banks = dashboard::bankBalancesText(*journal, QStringLiteral("26"));
        // Takes something from each result, so that the compiler cannot drop any of the five
        // calls.
        benchmark::DoNotOptimize(r.first + p.first + ie.first + sales.year + banks.size());
    }
}

// The yardstick: the same sums on the engine, comparing the stored texts as they are.
void BM_RawAggregateStatements(benchmark::State &state)
{
    installation();
    auto anni = db::pooledSession(Installation::company(QStringLiteral("ANNI")));
    auto journal = db::pooledSession(Installation::company(QStringLiteral("CONTABPN")));
    const QString join =
        QStringLiteral(" FROM tbPNota26 INNER JOIN tbPNotaa26 ON tbPNota26.NUMREG = tbPNotaa26.NUMREG");
    for (auto _ : state) {
        // Sides 0 and 1 are the two SOGGETTO values filled in. Texts compare day first, so
        // '160126' counts as later than '150626' although January precedes June: the split differs
        // from one made on real dates.
        for (int side = 0; side < 2; ++side)
            benchmark::DoNotOptimize(
                anni->execute(QStringLiteral("SELECT SUM(CASE WHEN DATA_SCAD <= ? THEN DARE - AVERE ELSE 0 END), "
                                             "SUM(CASE WHEN DATA_SCAD > ? THEN DARE - AVERE ELSE 0 END) FROM "
                                             "tbPartite WHERE SOSPESA = 0 AND SOGGETTO = ?"),
                              {QStringLiteral("150626"), QStringLiteral("150626"), side})
                    .rowCount);
        benchmark::DoNotOptimize(
            journal
                ->execute(QStringLiteral("SELECT SUM(IMPORTO1), SUM(IMPORTO)") + join +
                          QStringLiteral(" WHERE (Substring(NUMCONTO, 1, 1) = '8' OR Substring(NUMCONTO, 1, 1) = '9')"))
                .rowCount);
        // Characters 3 and 4 are the month in both stored forms, 010126 and 01012026, so one
        // expression groups them together.
        benchmark::DoNotOptimize(journal
                                     ->execute(QStringLiteral("SELECT Substring(DATAREG, 3, 2), SUM(IMPORTO1)") + join +
                                               QStringLiteral(" WHERE Substring(NUMCONTO, 1, 1) = '8' GROUP BY "
                                                              "Substring(DATAREG, 3, 2)"))
                                     .rowCount);
        // Of the seven accounts filled in, 410001 and 410002 match.
        benchmark::DoNotOptimize(
            journal
                ->execute(QStringLiteral("SELECT NUMCONTO, DESCR1, SUM(IMPORTO), SUM(IMPORTO1) FROM tbPNotaa26 WHERE "
                                         "Substring(NUMCONTO, 1, 4) = '4100' GROUP BY NUMCONTO, DESCR1 ORDER BY "
                                         "NUMCONTO"))
                .rowCount);
    }
}

} // namespace

BENCHMARK(BM_RawAggregateStatements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardFigures)->Unit(benchmark::kMillisecond);
