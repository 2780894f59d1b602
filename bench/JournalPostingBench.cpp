// The journal posting of a collection (header, party and bank rows, the treasury movement,
// one transaction) into a year that already holds 100 000 entries, against the engine alone
// (its C interface, prepared statements) inserting the same header, rows and movement in one
// transaction; the same inserts through the data layer stand beside it. The posting reads the
// causal with its treasury causal, the causal's lines with their chart accounts, and the bank
// accounts with their banks, one statement each; it writes the rows in one statement and
// hands them to the treasury engine, so it should stay within four times the raw inserts.
// Under scripts/with-test-postgres (ZAVRO_TEST_PG set) both run on the server engine.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "accounting/engine/GestPNota.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalInstallation.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace
{

constexpr int yearEntries = 100000;

struct Installation : BenchInstallation {
    // the demonstration chart, causal lines and bank accounts
    Installation() : BenchInstallation({.serverWhenAvailable = true, .demo = true, .mainWindow = false})
    {
        usePostingLocale();
        // A year of entries: 100 000 headers with two rows each, and their bank movements.
        fillInBatches(company(QStringLiteral("CONTABPN")), yearEntries, [](db::Session &pn, int i) {
            pn.execute(QStringLiteral("INSERT INTO tbPNota26 (DATAREG, NUMCAUS, CAUSTES, DARE, AVERE, CODICE_CF, "
                                      "REGIVA, NUMPROT) VALUES ('15032026', 3, 1, 100, 100, ?, '0', 0)"),
                       {1 + i % 50});
            // the rows and the movement belong to the header just written, so that no
            // entry posted later finds rows or movements of its number already there
            const QVariant numReg = pn.execute(QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26")).cells.value(0);
            pn.execute(QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO1) VALUES (?, "
                                      "'3000000001', 'A', 100)"),
                       {numReg});
            pn.execute(QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO) VALUES (?, "
                                      "'410001', 'D', 100)"),
                       {numReg});
            pn.execute(QStringLiteral("INSERT INTO tbTesor26 (NUMREG, NUMCONTO, DAREAVERE, ENTRATA) VALUES (?, "
                                      "'410001', 'E', 100)"),
                       {numReg});
        });
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

db::RecordsetPtr document()
{
    const QList<db::ColumnInfo> columns = {{QStringLiteral("NOMIN_CF")},
                                           {QStringLiteral("NOMINATIVO")},
                                           {QStringLiteral("ESTERO"), db::adInteger},
                                           {QStringLiteral("GESTPART"), db::adInteger},
                                           {QStringLiteral("NUMEROBIS")}};
    return db::Recordset::fromRows(columns,
                                   {{QStringLiteral("ROSSI SRL"), QStringLiteral("ROSSI SRL"), 0, -1, QString()}});
}

void BM_PostCollection(benchmark::State &state)
{
    installation();
    const db::RecordsetPtr doc = document();
    GestPNotaOptions options;
    options.showWindows = false;
    for (auto _ : state) {
        short causal = 3;
        double total = 100;
        if (GestPNota(0, 0, QStringLiteral("15032026"), QStringLiteral("15032026"), causal, 1, 0, total, 0,
                      QStringLiteral("410001"), QString(), false, doc, QString(), options) != 0)
            state.SkipWithError("the posting failed");
    }
}
BENCHMARK(BM_PostCollection)->Unit(benchmark::kMillisecond);

// The same header, two rows and one movement, inserted by hand in one transaction: every
// column the posting writes, with the values it writes for the collection, one statement a
// row. `write` runs a statement with its values, `lastNumber` reads the number of the header just
// written.
void writeCollection(const std::function<void(const QString &, const QVariantList &)> &write,
                     const std::function<QVariant()> &lastNumber)
{
    const QVariant none;
    const QVariantList header = {QStringLiteral("15032026"),
                                 none,
                                 3,
                                 QStringLiteral("INCASSO DA CLIENTE"),
                                 0,
                                 1,
                                 100,
                                 100,
                                 0,
                                 1,
                                 QStringLiteral("ROSSI SRL"),
                                 0,
                                 QString(),
                                 QString(),
                                 1,
                                 QStringLiteral("EURO"),
                                 2,
                                 0,
                                 0,
                                 0,
                                 0,
                                 1,
                                 -1,
                                 2,
                                 0,
                                 none,
                                 none,
                                 QString(),
                                 0,
                                 0,
                                 0,
                                 0,
                                 QStringLiteral("ADMIN"),
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0};
    {
        write(QStringLiteral(
                  "INSERT INTO tbPNota26 (DATAREG, DATAREGCMP, NUMCAUS, CAUSALE, CAUSANA, CAUSTES, DARE, AVERE, "
                  "SOGGETTO, CODICE_CF, NOMINATIVO, NUMDOC, FATTFORN, NOTE, CAMBIO, VALUTA, NUMDEC, IVA74TER, "
                  "CNTRLFATT, CODICE_PAG, ESTERO, PARTCHIUSA, GESTPART, NOAPRCHIUD, NOPAGFATT, CODICE_AG, "
                  "CODICE_AG1, NUMEROBIS, REGIVA, REGIVACEE, IVASOSP, CONTSEMPL, OPERATORE, GESTRIT, TIPOPAG0, "
                  "NUMDOC0, NUMPROT0, AUTONUM, NOTACRED, RETTIFICA, INSOLUTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?)"),
              header);
        const QVariant numReg = lastNumber();
        const QString row =
            QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DESCR1, DESCR2, DAREAVERE, IMPORTO, "
                           "IMPORTO1, NOTE, PROFESS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        write(row, {numReg, QStringLiteral("3000000001"), QStringLiteral("ROSSI SRL"), QString(), QStringLiteral("A"),
                    none, 100, none, 0});
        write(row, {numReg, QStringLiteral("410001"), QStringLiteral("INTESA SANPAOLO C/C ORDINARIO"), QString(),
                    QStringLiteral("D"), 100, none, none, 0});
        write(QStringLiteral(
                  "INSERT INTO tbTesor26 (NUMREG, NUMCONTO, DATAREG, DATA, DATAV, DATADOC, NUMDOC, NUMCAUS, "
                  "CAUSALE, NOTE, IMPSALD, PNOTA, DAREAVERE, ENTRATA, USCITA, TOTSALDO, BANCA, CC, DESCRIZION, "
                  "CAMBIO, NUMDEC, VALUTA, CODICE_CF, NOMIN_CF, CLASSIF, CALCTAS, CALCVAL, COSTI) VALUES (?, ?, "
                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {numReg,
               QStringLiteral("410001"),
               QStringLiteral("15032026"),
               QStringLiteral("15032026"),
               QStringLiteral("15032026"),
               none,
               0,
               1,
               QStringLiteral("INCASSI DA CLIENTI"),
               QString(),
               1,
               1,
               QStringLiteral("E"),
               100,
               none,
               100,
               QStringLiteral("INTESA SANPAOLO - FILIALE DI M"),
               QStringLiteral("100000012345"),
               QString(),
               1,
               2,
               QStringLiteral("EURO"),
               1,
               QStringLiteral("ROSSI SRL"),
               QStringLiteral("INCASSO RI.BA."),
               2,
               3,
               3.5});
    }
}

// The engine alone (SQLite's C interface, or libpq on the server engine; the statements
// prepared once) writing them in one transaction, as the data layer translates them for it.
void BM_RawInserts(benchmark::State &state)
{
    installation();
    RawEngineWriter raw(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf"));
    state.SetLabel(raw.onServer() ? "postgresql" : "sqlite");
    const QString lastSql = QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26");
    for (auto _ : state) {
        raw.begin();
        writeCollection([&](const QString &sql, const QVariantList &values) { raw.run(raw.prepared(sql), values); },
                        [&] { return raw.value(raw.prepared(lastSql), {}); });
        raw.commit();
    }
}
BENCHMARK(BM_RawInserts)->Unit(benchmark::kMillisecond);

// The same rows through the data layer, in one transaction: its own floor.
void BM_InsertsDataLayer(benchmark::State &state)
{
    installation();
    db::Connection pn;
    pn.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")));
    for (auto _ : state) {
        pn.BeginTrans();
        writeCollection(
            [&](const QString &sql, const QVariantList &values) { pn.Execute(sql, values); },
            [&] {
                return pn.OpenRecordset(QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26"))->fields().Item(0).Value();
            });
        pn.CommitTrans();
    }
}
BENCHMARK(BM_InsertsDataLayer)->Unit(benchmark::kMillisecond);

} // namespace
