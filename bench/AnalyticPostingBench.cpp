// The analytic posting engine over a batch of 1 000 journal entries (each a row on each of two
// accounts split 60/40 and one unsplit row), in one transaction, in a year that already holds
// 20 000 entries with their analytic movements, as the postings run it (a transaction that waits
// on nobody); against the engine alone inserting the same headers and lines (the statements as
// the data layer translates them, prepared, in one transaction), and the same inserts through
// the data layer. Each iteration rolls back, so each writes the movements anew. A further
// measure runs every read and write of the posting by the engine alone (BM_EngineAloneReadsAndWrites):
// the entry's rows, the chart's causal and split rows, the header, its number and the lines
// (SQLite's C interface, or libpq on the server engine).
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "analytics/engine/GestAnalit.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"

#include <QApplication>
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
    int lines = 0;
    for (auto _ : state) {
        journal.BeginEngineTrans();
        for (const db::RecordsetPtr &header : headers) {
            db::RecordsetPtr rows;
            QString year = QStringLiteral("26");
            if (GestAnalit(10, journal, header, rows, -1, 0, year, {false, nullptr}) != 0)
                state.SkipWithError("the posting failed");
        }
        state.PauseTiming();
        lines = journal.session()->execute(QStringLiteral("SELECT COUNT(*) FROM tbMovv26")).cells.value(0).toInt();
        state.ResumeTiming();
        journal.RollbackTrans();
    }
    state.counters["entries"] = batch;
    state.counters["lines"] = lines; // of the year, the new movements' included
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

// Every statement of BM_PostEntries by the engine alone, prepared once: per entry the entry's
// rows with its movement (one read in the transaction), the analytic causal with the split
// rows of the entry's two accounts (one read on a connection of its own to the chart, outside
// the transaction, as the posting reads it), the header, its number read back and the four
// lines as one statement; every cell the reads return is fetched. On the server engine each
// statement is one round trip, as each is the program's.
void BM_EngineAloneReadsAndWrites(benchmark::State &state)
{
    installation();
    RawEngineWriter raw(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf"));
    RawEngineWriter chart(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"));
    state.SetLabel(raw.onServer() ? "postgresql" : "sqlite");
    const RawStatement entry = raw.prepare(QStringLiteral(
        "SELECT 0 AS KIND, SQZ, NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1, NOTE, NULL AS BLOC FROM tbPNotaa26 WHERE "
        "NUMREG = ? UNION ALL SELECT 1, NUMERO, NULL, NULL, NULL, NULL, NULL, BLOC FROM tbMov26 WHERE NUMREG = ? "
        "ORDER BY 1, 2"));
    const RawStatement splits = chart.prepare(QStringLiteral(
        "SELECT 0 AS KIND, NUMERO AS SQZ, CAUSALE, TIPOCAUS, NULL AS CODCONTO, NULL AS CODCONTO1, NULL AS DESCR1, "
        "NULL AS CODCENTROC, NULL AS CENTRO, NULL AS VALPERC, NULL AS TIPOCONTO, NULL AS TIPOCOSTO, NULL AS "
        "SPECIFCOSTO FROM tbXCaus WHERE NUMERO = ? UNION ALL SELECT 1, tbXPContiR.SQZ, NULL, NULL, "
        "tbXPContiR.CODCONTO, CODCONTO1, tbXPContiR.DESCR1, tbXPContiR.CODCENTROC, tbXPContiR.CENTRO, VALPERC, "
        "TIPOCONTO, TIPOCOSTO, SPECIFCOSTO FROM tbXPContiR INNER JOIN tbXPConti ON tbXPContiR.CODCONTO1 = "
        "tbXPConti.CODCONTO WHERE tbXPContiR.CODCONTO IN (?, ?) ORDER BY 1, 2"));
    const RawStatement header = raw.prepare(QStringLiteral(
        "INSERT INTO tbMov26 (NUMREG, DATA, NUMCAUS, CAUSALE, TIPOCAUS, DATAREG, SOGGETTO, CODICE_CF, NOMINATIVO, "
        "NUMDOC, DATADOC, TOTXXX) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const RawStatement number = raw.prepare(QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26 WHERE NUMREG = ?"));
    QString lines = QStringLiteral("INSERT INTO tbMovv26 (NUMERO, NUMCONTO, CODCONTO, DESCR1, CODCENTROC, CENTRO, "
                                   "VALPERC, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, DATACONS, PREZZ_VEND) VALUES ");
    for (int i = 0; i < 4; ++i)
        lines += QStringLiteral("%1(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(i ? QStringLiteral(", ") : QString());
    const RawStatement line = raw.prepare(lines);
    const RawStatement count = raw.prepare(QStringLiteral("SELECT COUNT(*) FROM tbMovv26"));
    int written = 0;
    const QString date = QStringLiteral("15032026");
    for (auto _ : state) {
        raw.begin();
        for (int numReg = yearEntries - batch + 1; numReg <= yearEntries; ++numReg) {
            raw.read(entry, {numReg, numReg});
            chart.read(splits, {1, splitAccount(numReg), splitAccount(numReg + 7)});
            raw.run(header, {numReg, date, 1, QStringLiteral("CAUSALE"), QStringLiteral("C"), date, 0, 0, QVariant(),
                             1.0, date, 150.0});
            const QVariant numero = raw.value(number, {numReg});
            QVariantList values;
            const QString accounts[] = {splitAccount(numReg), splitAccount(numReg + 7)};
            const double amounts[] = {60.0, 40.0, 30.0, 20.0};
            for (int i = 0; i < 4; ++i)
                values << numero << accounts[i / 2] << (i % 2 ? QStringLiteral("T90002") : QStringLiteral("T90001"))
                       << QVariant() << (i % 2 ? 5 : 3)
                       << (i % 2 ? QStringLiteral("CENTRO 5") : QStringLiteral("CENTRO 3")) << (i % 2 ? 40.0 : 60.0)
                       << QVariant() << QVariant() << QVariant() << date << amounts[i];
            raw.run(line, values);
        }
        state.PauseTiming();
        written = raw.value(count, {}).toInt();
        state.ResumeTiming();
        raw.rollback();
    }
    state.counters["entries"] = batch;
    state.counters["lines"] = written;
}
BENCHMARK(BM_EngineAloneReadsAndWrites)->Unit(benchmark::kMillisecond);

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
