// The analytic posting engine over a batch of 1 000 journal entries (each a row on each of two
// accounts split 60/40 and one unsplit row), in one transaction, in a year that already holds
// 20 000 entries with their analytic movements, as the postings run it (a transaction that waits
// on nobody); against the engine alone inserting the same headers and lines (the statements as
// the data layer translates them, prepared, in one transaction), and the same inserts through
// the data layer. Each iteration rolls back, so each writes the movements anew. The engine
// reads the causal and each account's split once per entry and finds the movement by the
// NUMREG index, so it should stay within a few times the engine's own inserts.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "analytics/engine/GestAnalit.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"

#include <QApplication>
#include <QDirIterator>
#include <benchmark/benchmark.h>
#include <vector>

namespace
{

constexpr int yearEntries = 20000;
constexpr int batch = 1000;
constexpr int splitAccounts = 20;

QString splitAccount(int i)
{
    return QStringLiteral("6%1").arg(i % splitAccounts, 5, 10, QLatin1Char('0'));
}

struct Installation : BenchInstallation {
    Installation() : BenchInstallation(true) // the server engine under scripts/with-test-postgres
    {
        GLocale().StileDataSql = 3;
        GCurrency().NumDec = 2;
        fill(company(QStringLiteral("CONTAB")), [](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbXPConti (CODCONTO, DESCR1) VALUES ('T90001', 'COSTO X')"));
            c.Execute(QStringLiteral("INSERT INTO tbXPConti (CODCONTO, DESCR1) VALUES ('T90002', 'COSTO Y')"));
            for (int a = 0; a < splitAccounts; ++a) {
                c.Execute(QStringLiteral("INSERT INTO tbXPContiR (CODCONTO, CODCONTO1, CODCENTROC, CENTRO, VALPERC) "
                                         "VALUES (?, 'T90001', 3, 'CENTRO 3', 60)"),
                          {splitAccount(a)});
                c.Execute(QStringLiteral("INSERT INTO tbXPContiR (CODCONTO, CODCONTO1, CODCENTROC, CENTRO, VALPERC) "
                                         "VALUES (?, 'T90002', 5, 'CENTRO 5', 40)"),
                          {splitAccount(a)});
            }
        });
        // the year: entries 1 … 20 000 with their rows; the first 19 000 already have movements
        fill(company(QStringLiteral("CONTABPN")), [](db::Connection &c) {
            for (int i = 1; i <= yearEntries; ++i) {
                if (i % 1000 == 0) {
                    c.CommitTrans();
                    c.BeginTrans();
                }
                c.Execute(QStringLiteral("INSERT INTO tbPNota26 (DATAREG, NUMCAUS, CAUSANA, DARE, AVERE, SOGGETTO, "
                                         "CODICE_CF, NOMINATIVO, NUMDOC, DATADOC) VALUES ('15032026', 14, 1, 150, 150, "
                                         "0, 0, NULL, '1', '15032026')"));
                const QString insertRow = QStringLiteral(
                    "INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1) VALUES (?, ?, ?, ?, ?)");
                c.Execute(insertRow, {i, splitAccount(i), QStringLiteral("D"), 100, QVariant()});
                c.Execute(insertRow, {i, splitAccount(i + 7), QStringLiteral("D"), 50, QVariant()});
                c.Execute(insertRow, {i, QStringLiteral("410001"), QStringLiteral("A"), QVariant(), 150});
                if (i <= yearEntries - batch) {
                    c.Execute(QStringLiteral("INSERT INTO tbMov26 (NUMREG, DATA, NUMCAUS, TOTXXX) VALUES (?, "
                                             "'15032026', 1, 150)"),
                              {i});
                    c.Execute(QStringLiteral("INSERT INTO tbMovv26 (NUMERO, NUMCONTO, CODCONTO, PREZZ_VEND) VALUES "
                                             "(?, ?, 'T90001', 150)"),
                              {i, splitAccount(i)});
                }
            }
        });
        db::clearSessionPool();
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

QString journalConnection()
{
    return BenchInstallation::company(QStringLiteral("CONTABPN"));
}

// The last thousand entries, posted one after the other by the engine (mode 10: no window);
// their headers are read before the measure, as a posting holds its entry's header.
void BM_PostEntries(benchmark::State &state)
{
    installation();
    db::Connection journal;
    journal.Open(journalConnection());
    std::vector<db::RecordsetPtr> headers;
    for (int numReg = yearEntries - batch + 1; numReg <= yearEntries; ++numReg)
        headers.push_back(journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNota26 WHERE NUMREG = ?"), {numReg}));
    for (auto _ : state) {
        journal.BeginEngineTrans();
        for (const db::RecordsetPtr &header : headers) {
            db::RecordsetPtr rows;
            QString year = QStringLiteral("26");
            if (GestAnalit(10, journal, header, rows, -1, 0, year, {false, nullptr}) != 0)
                state.SkipWithError("the posting failed");
        }
        journal.RollbackTrans();
    }
    state.counters["entries"] = batch;
}
BENCHMARK(BM_PostEntries)->Unit(benchmark::kMillisecond);

const QString headerInsert = QStringLiteral("INSERT INTO tbMov26 (NUMREG, DATA, NUMCAUS, CAUSALE, TIPOCAUS, TOTXXX) "
                                            "VALUES (?, '15032026', 1, 'CAUSALE', 'C', 150)");
const QString lineInsert =
    QStringLiteral("INSERT INTO tbMovv26 (NUMERO, NUMCONTO, CODCONTO, CODCENTROC, CENTRO, VALPERC, DATACONS, "
                   "PREZZ_VEND) VALUES (?, ?, ?, ?, ?, ?, '15032026', ?)");

// The same headers (with their totals) and four lines each, by the engine alone.
void BM_EngineAlone(benchmark::State &state)
{
    installation();
    RawEngineWriter raw(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf"));
    const RawStatement header = raw.prepare(headerInsert);
    const RawStatement line = raw.prepare(lineInsert);
    for (auto _ : state) {
        raw.begin();
        for (int numReg = yearEntries - batch + 1; numReg <= yearEntries; ++numReg) {
            raw.run(header, {numReg});
            const int numero = numReg + 100000;
            raw.run(line,
                    {numero, splitAccount(numReg), QStringLiteral("T90001"), 3, QStringLiteral("CENTRO 3"), 60, 60.0});
            raw.run(line,
                    {numero, splitAccount(numReg), QStringLiteral("T90002"), 5, QStringLiteral("CENTRO 5"), 40, 40.0});
            raw.run(line, {numero, splitAccount(numReg + 7), QStringLiteral("T90001"), 3, QStringLiteral("CENTRO 3"),
                           60, 30.0});
            raw.run(line, {numero, splitAccount(numReg + 7), QStringLiteral("T90002"), 5, QStringLiteral("CENTRO 5"),
                           40, 20.0});
        }
        raw.rollback();
    }
    state.counters["entries"] = batch;
}
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond);

// The same inserts through the data layer, in a transaction that waits on nobody: what the
// data layer costs without the engine's reads.
void BM_DataLayerInserts(benchmark::State &state)
{
    installation();
    db::Connection journal;
    journal.Open(journalConnection());
    const QString &line = lineInsert;
    for (auto _ : state) {
        journal.BeginEngineTrans();
        for (int numReg = yearEntries - batch + 1; numReg <= yearEntries; ++numReg) {
            journal.Execute(headerInsert, {numReg});
            const int numero = numReg + 100000;
            journal.Execute(line, {numero, splitAccount(numReg), QStringLiteral("T90001"), 3,
                                   QStringLiteral("CENTRO 3"), 60, 60.0});
            journal.Execute(line, {numero, splitAccount(numReg), QStringLiteral("T90002"), 5,
                                   QStringLiteral("CENTRO 5"), 40, 40.0});
            journal.Execute(line, {numero, splitAccount(numReg + 7), QStringLiteral("T90001"), 3,
                                   QStringLiteral("CENTRO 3"), 60, 30.0});
            journal.Execute(line, {numero, splitAccount(numReg + 7), QStringLiteral("T90002"), 5,
                                   QStringLiteral("CENTRO 5"), 40, 20.0});
        }
        journal.RollbackTrans();
    }
    state.counters["entries"] = batch;
}
BENCHMARK(BM_DataLayerInserts)->Unit(benchmark::kMillisecond);

} // namespace
