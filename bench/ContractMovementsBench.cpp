// The treasury contracts' run: 500 monthly contracts become 6 000 bank movements, on a year
// that already holds 100 000 movements, each contract under its lock and in one transaction
// with its movements. The yardstick is the engine alone (its C interface) doing the same
// reads and writes: the active contracts and the contract movements already in the year read
// once, then per contract one transaction that reads the contract, inserts its twelve
// movements and closes it with an UPDATE; the same writes through the data layer, in an
// engine transaction as the run's, stand beside it.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/RowsInsert.h"
#include "treasury/engine/ContractMovements.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace
{

constexpr int contractCount = 500;
constexpr int yearMovements = 100000;

BenchInstallation &installation()
{
    static BenchInstallation inst(BenchInstallationOptions{.serverWhenAvailable = true, .mainWindow = false});
    static bool filled = false;
    if (!filled) {
        filled = true;
        GLocale().Iso = QStringLiteral("IT");
        GLocale().FmtData = QStringLiteral("ddmmyy");
        GSession().DataLavoro = QStringLiteral("150326");
        BenchInstallation::fill(BenchInstallation::company(QStringLiteral("CONTAB")), [](db::Connection &c) {
            for (int i = 0; i < contractCount; ++i)
                c.Execute(QStringLiteral("INSERT INTO tbTCont (DATA, PERIODO, FINEMESE, RUN, DAREAVERE, USCITA, "
                                         "BANCA, CC, NUMCAUS, CAUSALE, DESCRIZION, VALUTA, CAMBIO, NUMDEC) VALUES "
                                         "('310126', 12, -1, 1, 'U', 1500, 'BANCA DI PROVA', '000123', 4, "
                                         "'PAGAMENTI', 'CANONE', 'EURO', 1, 2)"));
        });
        BenchInstallation::fillInBatches(
            BenchInstallation::company(QStringLiteral("CONTABPN")), yearMovements, [](db::Session &s, int i) {
                s.execute(QStringLiteral("INSERT INTO tbTesor26 (DATA, DATAV, NOTE, DAREAVERE, ENTRATA, BANCA) "
                                         "VALUES ('150326', '150326', ?, 'E', 100, 'BANCA DI PROVA')"),
                          {QStringLiteral("INCASSO %1").arg(i)});
            });
    }
    return inst;
}

// The due date (stored as the run stores it, end of each month from 31/01/26) and the note of
// a contract's movement of `month`: the rows the run writes, so that the yardsticks write them too.
QString movementDate(int month)
{
    return QDate(2026, month, 1).addMonths(1).addDays(-1).toString(QStringLiteral("ddMMyy"));
}

QString movementNote(int number, int month)
{
    return contractNote(number, QStringLiteral("310126"), month);
}

// Takes the run's movements away and makes the contracts active again (not measured).
void resetContracts()
{
    BenchInstallation::fill(BenchInstallation::company(QStringLiteral("CONTABPN")), [](db::Connection &c) {
        c.Execute(QStringLiteral("DELETE FROM tbTesor26 WHERE NOTE LIKE ?"), {QStringLiteral("N°%")});
    });
    BenchInstallation::fill(BenchInstallation::company(QStringLiteral("CONTAB")),
                            [](db::Connection &c) { c.Execute(QStringLiteral("UPDATE tbTCont SET RUN = 1")); });
}

void BM_ContractRun(benchmark::State &state)
{
    installation();
    int movements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetContracts();
        state.ResumeTiming();
        movements = generateContractMovements().movements;
    }
    state.counters["movements"] = movements;
}

// The engine alone (SQLite's C interface or libpq, statements prepared once, the movements' catalogue
// attached to the contracts' as the data layer attaches it): per contract one write
// transaction of its twelve movements and its mark.
void BM_RawContractWrites(benchmark::State &state)
{
    installation();
    const QString movements =
        catalogueOfFile(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")) + QStringLiteral(".dbo.tbTesor26");
    RawEngineWriter raw(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"));
    const RawStatement insert = raw.prepare(
        QStringLiteral("INSERT INTO ") + movements +
        QStringLiteral(" (DATA, DATAV, NOTE, DAREAVERE, USCITA, BANCA, CC, NUMCAUS, CAUSALE, DESCRIZION, VALUTA, "
                       "CAMBIO, NUMDEC) VALUES ('150326', ?, ?, 'U', 1500, 'BANCA DI PROVA', '000123', 4, "
                       "'PAGAMENTI', 'CANONE', 'EURO', 1, 2)"));
    const RawStatement mark = raw.prepare(QStringLiteral("UPDATE tbTCont SET RUN = 0 WHERE NUMERO = ?"));
    const RawStatement active = raw.prepare(QStringLiteral("SELECT NUMERO FROM tbTCont WHERE RUN = 1 ORDER BY NUMERO"));
    const RawStatement written = raw.prepare(QStringLiteral("SELECT NOTE, DATAV FROM ") + movements +
                                             QStringLiteral(" WHERE NOTE LIKE ? AND (NUMREG IS NULL OR NUMREG = 0) AND "
                                                            "(IMPFLUS IS NULL OR IMPFLUS = 0)"));
    const RawStatement contract = raw.prepare(
        QStringLiteral("SELECT NUMERO, DATA, BANCA, CC, NUMCAUS, CAUSALE, CLASSIF, COSTI, CALCTAS, CALCVAL, "
                       "CODICE_CF, NOMIN_CF, DESCRIZION, DAREAVERE, ENTRATA, USCITA, CAMBIO, VALUTA, NUMDEC, "
                       "PERIODO, RUN, FINEMESE FROM tbTCont WHERE NUMERO = ?"));
    for (auto _ : state) {
        state.PauseTiming();
        resetContracts();
        state.ResumeTiming();
        raw.run(active, {});
        raw.run(written, {QStringLiteral("N°%")});
        for (int number = 1; number <= contractCount; ++number) {
            raw.begin();
            raw.run(contract, {number});
            for (int month = 1; month <= 12; ++month)
                raw.run(insert, {movementDate(month), movementNote(number, month)});
            raw.run(mark, {number});
            raw.commit();
        }
    }
    state.counters["movements"] = contractCount * 12;
}

// The data layer's own floor: the same writes through it, one engine transaction per
// contract, its movements appended as the run appends them.
void BM_ContractWritesDataLayer(benchmark::State &state)
{
    installation();
    const QString contab = BenchInstallation::company(QStringLiteral("CONTAB"));
    const QString movements =
        catalogueOfFile(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")) + QStringLiteral(".dbo.tbTesor26");
    const QStringList columns{QStringLiteral("DATA"),       QStringLiteral("DATAV"),   QStringLiteral("NOTE"),
                              QStringLiteral("DAREAVERE"),  QStringLiteral("USCITA"),  QStringLiteral("BANCA"),
                              QStringLiteral("CC"),         QStringLiteral("NUMCAUS"), QStringLiteral("CAUSALE"),
                              QStringLiteral("DESCRIZION"), QStringLiteral("VALUTA"),  QStringLiteral("CAMBIO"),
                              QStringLiteral("NUMDEC")};
    for (auto _ : state) {
        state.PauseTiming();
        resetContracts();
        state.ResumeTiming();
        db::Connection c;
        c.Open(contab);
        for (int number = 1; number <= contractCount; ++number) {
            c.BeginEngineTrans();
            QList<QVariantList> rows;
            for (int month = 1; month <= 12; ++month)
                rows.append({QStringLiteral("150326"), movementDate(month), movementNote(number, month),
                             QStringLiteral("U"), 1500,
                             QStringLiteral("BANCA DI PROVA"), QStringLiteral("000123"), 4, QStringLiteral("PAGAMENTI"),
                             QStringLiteral("CANONE"), QStringLiteral("EURO"), 1, 2});
            insertRows(c, movements, columns, rows);
            c.Execute(QStringLiteral("UPDATE tbTCont SET RUN = 0 WHERE NUMERO = ?"), {number});
            c.CommitTrans();
        }
        c.Close();
    }
    state.counters["movements"] = contractCount * 12;
}

} // namespace

BENCHMARK(BM_ContractRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawContractWrites)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ContractWritesDataLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
