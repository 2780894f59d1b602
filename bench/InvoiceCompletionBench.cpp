// The completion of a sales invoice's entry (twelve document rows on three VAT codes and two
// accounts: the VAT register rows, the header, the party, VAT and revenue rows, one
// transaction) in a year that already holds 50 000 invoice entries, against the engine alone
// (its C interface) writing the same header, rows, VAT register rows and analytic movement in
// one transaction and reading what the completion reads of them: the header, the entry's rows
// and the chart's descriptions of the accounts. The completion
// finds its entry by the journal's document index and reads the settings once, so it should
// stay within a few times the raw inserts. Each iteration first posts the entry at zero
// (not timed) in the transaction that the completion and its commit (timed) then end, as the
// fulfilment does.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "accounting/engine/DocumentPostingTransaction.h"
#include "accounting/engine/GestPNota.h"
#include "accounting/engine/GestPNota1.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalInstallation.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <vector>

namespace
{

// The time of each document of a run, reported as the median time per document of its first
// and of its last third (first_third_ms, last_third_ms; the median, so that a moment the
// machine spends on other work does not count): the year's movement tables fill during the
// run, and the last documents must take no longer than the first.
class DocumentTimes
{
public:
    void start() { started_ = std::chrono::steady_clock::now(); }
    void stop()
    {
        times_.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count());
    }
    void report(benchmark::State &state) const
    {
        const size_t third = times_.size() / 3;
        if (third == 0)
            return;
        const auto median = [&](size_t from) {
            std::vector<double> part(times_.begin() + qsizetype(from), times_.begin() + qsizetype(from + third));
            std::nth_element(part.begin(), part.begin() + qsizetype(third / 2), part.end());
            return part[third / 2];
        };
        state.counters["first_third_ms"] = median(0);
        state.counters["last_third_ms"] = median(times_.size() - third);
    }

private:
    std::chrono::steady_clock::time_point started_;
    std::vector<double> times_;
};

constexpr int yearInvoices = 50000;

struct CompletionInstallation : BenchInstallation {
    // the demonstration chart, causal lines and posting settings
    CompletionInstallation() : BenchInstallation({.serverWhenAvailable = true, .demo = true, .mainWindow = false})
    {
        usePostingLocale();
        GCurrency().CodIvaDef = QStringLiteral("1");
        // A year of invoices: 50 000 entries of causal 1 with three rows and one VAT row each.
        fillInBatches(company(QStringLiteral("CONTABPN")), yearInvoices, [](db::Session &pn, int i) {
            pn.execute(
                QStringLiteral("INSERT INTO tbPNota26 (DATAREG, NUMCAUS, DARE, AVERE, CODICE_CF, NUMDOC, REGIVA, "
                               "NUMPROT, CNTRLFATT) VALUES ('15032026', 1, 122, 122, ?, ?, '1', ?, 1)"),
                {1 + i % 50, QString::number(100000 + i), 100000 + i});
            const int numReg = i + 1;
            for (const char *account : {"3000000001", "801001", "342"})
                pn.execute(QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO) VALUES (?, ?, "
                                          "'D', 100)"),
                           {numReg, QLatin1String(account)});
            pn.execute(QStringLiteral("INSERT INTO tbRegIva26 (NUMREG, REGIVA, CODICE_IVA, PERC_IVA, IMPONIBILE, IVA) "
                                      "VALUES (?, '1', 1, 22, 100, 22)"),
                       {numReg});
        });
        // the server plans the completion's reads on the year as filled, as after the
        // installer's bulk loads
        const std::shared_ptr<db::Session> journal =
            db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")));
        if (journal->engine() == db::EngineKind::PostgreSQL)
            journal->executeNative(QStringLiteral("ANALYZE tbpnota26, tbpnotaa26, tbregiva26"));
    }
};

CompletionInstallation &completionInstallation()
{
    static CompletionInstallation inst;
    return inst;
}

db::RecordsetPtr invoiceHeader()
{
    const QList<db::ColumnInfo> columns = {
        {QStringLiteral("NOMIN_CF")},  {QStringLiteral("NOMINATIVO")}, {QStringLiteral("ESTERO")},
        {QStringLiteral("GESTPART")},  {QStringLiteral("NUMEROBIS")},  {QStringLiteral("DATAREG")},
        {QStringLiteral("TIPO_CAUS")}, {QStringLiteral("CLFR_CAUS")},  {QStringLiteral("ALIQCOD")},
        {QStringLiteral("CAMBIO")},    {QStringLiteral("INTEGRAT")},   {QStringLiteral("RITACC")},
        {QStringLiteral("RITIMP")},    {QStringLiteral("ENASARCO")},   {QStringLiteral("TIPOCAUSRIT")}};
    return db::Recordset::fromRows(
        columns,
        {{QStringLiteral("ROSSI SRL"), QStringLiteral("ROSSI SRL"), 0, -1, QString(), QStringLiteral("15032026"),
          QStringLiteral("S"), QStringLiteral("C"), 1, 1, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}});
}

db::RecordsetPtr invoiceRows()
{
    const QList<db::ColumnInfo> columns = {{QStringLiteral("PREZZ_VEND")}, {QStringLiteral("ALIQCOD")},
                                           {QStringLiteral("CODICE_IVA")}, {QStringLiteral("PERC_IND")},
                                           {QStringLiteral("PCPART")},     {QStringLiteral("ESCL")}};
    QList<QVariantList> rows;
    for (int i = 0; i < 12; ++i) {
        const int code = i % 3 == 0 ? 1 : (i % 3 == 1 ? 2 : 3);
        const double rate = code == 1 ? 22 : (code == 2 ? 10 : 4);
        rows << QVariantList{100.0 + i, code, rate, 0, i % 2 ? QStringLiteral("801001") : QStringLiteral("801003"), 0};
    }
    return db::Recordset::fromRows(columns, rows);
}

void BM_CompleteInvoice(benchmark::State &state)
{
    completionInstallation();
    const db::RecordsetPtr header = invoiceHeader();
    const db::RecordsetPtr rows = invoiceRows();
    GestPNotaOptions posting;
    posting.showWindows = false;
    GestPNota1Options completion;
    completion.showWindows = false;
    // above the demonstration invoices and the year filled in; kept across the runs of the
    // process, so that every iteration completes the entry it has just posted (a number
    // used again would find the first entry posted under it)
    static qint32 number = 1000000;
    DocumentTimes times;
    for (auto _ : state) {
        // the entry posted at zero and completed in one transaction, as the fulfilment does;
        // the completion and the commit are measured
        state.PauseTiming();
        short causal = 1;
        double zero = 0;
        ++number;
        DocumentPostingTransaction document;
        if (document.step(GestPNota(0, number, QStringLiteral("15032026"), QStringLiteral("15032026"), causal, 1, 0,
                                    zero, 0, QString(), QString(), false, header, QString(),
                                    document.posting(posting))) != 0)
            state.SkipWithError("the posting failed");
        state.ResumeTiming();
        times.start();
        causal = 1;
        double totxxx = 0, totiva = 0;
        document.step(GestPNota1(number, QStringLiteral("15032026"), causal, 1, QStringLiteral("ROSSI SRL"), 0, totxxx,
                                 totiva, header, rows, 0, QString(), document.completion(completion)));
        if (document.end() != 0)
            state.SkipWithError("the completion failed");
        times.stop();
    }
    times.report(state);
}
BENCHMARK(BM_CompleteInvoice)->Unit(benchmark::kMillisecond);

// The same entry written by hand in one transaction: header, party, VAT and two revenue rows,
// three VAT register rows; and read as the completion reads it: its header, its rows and the
// chart's descriptions of its accounts; and its analytic movement. `write` runs a statement
// with its values, `read` runs one and reads every value of every row it returns,
// `lastNumber` reads the number of the header just written, `lastMovement` the number of the
// entry's movement just written.
using Statement = std::function<void(const QString &, const QVariantList &)>;
void writeEntry(const Statement &write, const Statement &read, const std::function<QVariant()> &lastNumber,
                const std::function<QVariant(const QVariant &)> &lastMovement)
{
    write(QStringLiteral("INSERT INTO tbPNota26 (DATAREG, NUMCAUS, DARE, AVERE, CODICE_CF, NUMDOC, REGIVA, "
                         "CNTRLFATT) VALUES ('15032026', 1, 1426.6, 1426.6, 1, '1', '1', 1)"),
          {});
    const QVariant numReg = lastNumber();
    for (const char *account : {"3000000001", "342", "801001", "801003"})
        write(QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO) VALUES (?, ?, 'D', 100)"),
              {numReg, QLatin1String(account)});
    read(QStringLiteral("SELECT * FROM tbPNota26 WHERE NUMREG = ?"), {numReg});
    read(QStringLiteral("SELECT SQZ, NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1, NOTE, PROFESS, GENERATA FROM tbPNotaa26 "
                        "WHERE NUMREG = ? ORDER BY SQZ"),
         {numReg});
    read(QStringLiteral("SELECT CODCONTO, DESCR1, DESCR2 FROM ") + companyTables(QStringLiteral("CONTAB")) +
             QStringLiteral("tbPConti WHERE CODCONTO IN (?, ?, ?, ?)"),
         {QStringLiteral("3000000001"), QStringLiteral("342"), QStringLiteral("801001"), QStringLiteral("801003")});
    for (int code = 1; code <= 3; ++code)
        write(QStringLiteral("INSERT INTO tbRegIva26 (NUMREG, REGIVA, CODICE_IVA, PERC_IVA, IMPONIBILE, IVA) "
                             "VALUES (?, '1', ?, 22, 400, 88)"),
              {numReg, code});
    // the entry's analytic movement (its causal splits the services account): header, its
    // number, one line
    write(QStringLiteral("INSERT INTO tbMov26 (NUMREG, DATA, NUMCAUS, CAUSALE, TIPOCAUS, DATAREG, SOGGETTO, CODICE_CF, "
                         "NOMINATIVO, NUMDOC, DATADOC, TOTXXX) VALUES (?, '15032026', 1, 'VENDITE A CLIENTI', 'E', "
                         "'15032026', 0, 1, 'ROSSI SRL', '1', '15032026', 630)"),
          {numReg});
    const QVariant movement = lastMovement(numReg);
    write(QStringLiteral("INSERT INTO tbMovv26 (NUMERO, NUMCONTO, CODCONTO, DESCR1, CODCENTROC, CENTRO, VALPERC, "
                         "TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, DATACONS, PREZZ_VEND) VALUES (?, '801003', '301002', "
                         "'PRESTAZIONI DI SERVIZI', 6, 'ASSISTENZA TECNICA', 100, 2, 0, 0, '15032026', 630)"),
          {movement});
}

// The engine alone (SQLite's C interface or libpq, the statements prepared once), one transaction.
void BM_RawInserts(benchmark::State &state)
{
    completionInstallation();
    RawEngineWriter raw(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf"));
    const QString lastSql = QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26");
    const QString movementSql = QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26 WHERE NUMREG = ?");
    DocumentTimes times;
    for (auto _ : state) {
        times.start();
        raw.begin();
        writeEntry([&](const QString &sql, const QVariantList &values) { raw.run(raw.prepared(sql), values); },
                   [&](const QString &sql, const QVariantList &values) { raw.read(raw.prepared(sql), values); },
                   [&] { return raw.value(raw.prepared(lastSql), {}); },
                   [&](const QVariant &numReg) { return raw.value(raw.prepared(movementSql), {numReg}); });
        raw.commit();
        times.stop();
    }
    times.report(state);
}
BENCHMARK(BM_RawInserts)->Unit(benchmark::kMillisecond);

// The same rows and reads through the data layer, in one transaction: its own floor.
void BM_InsertsDataLayer(benchmark::State &state)
{
    completionInstallation();
    db::Connection pn;
    pn.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")));
    DocumentTimes times;
    for (auto _ : state) {
        times.start();
        pn.BeginTrans();
        writeEntry(
            [&](const QString &sql, const QVariantList &values) { pn.Execute(sql, values); },
            [&](const QString &sql, const QVariantList &values) {
                const db::QueryResult r = pn.session()->execute(sql, values);
                for (const QVariant &cell : r.cells)
                    benchmark::DoNotOptimize(cell.constData());
            },
            [&] {
                return pn.OpenRecordset(QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26"))->fields().Item(0).Value();
            },
            [&](const QVariant &numReg) {
                return pn.session()
                    ->execute(QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26 WHERE NUMREG = ?"), {numReg})
                    .cells.value(0);
            });
        pn.CommitTrans();
        times.stop();
    }
    times.report(state);
}
BENCHMARK(BM_InsertsDataLayer)->Unit(benchmark::kMillisecond);

} // namespace
