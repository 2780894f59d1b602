// The forecast rebuild over 20 000 open customer-order rows and 20 000 customer schedule
// instalments (one-instalment terms; ZAVRO_FORECAST_ROWS sets another size), against one INSERT … SELECT per source
// writing the same number of movements into the same table, run by the engine alone (and, as a further measure, through
// the data layer). The rebuild reads its sources ahead, looks its terms,
// subjects, causals and classifications up from memory and appends its rows in one transaction; the goal is to stay
// within twice the raw statements' time. A third measure appends the same number of rows the rebuild's way with
// nothing computed: what is left above it is the rebuild's reading and rules.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "treasury/engine/ImpFlus.h"

#include <QDirIterator>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// The rows of each source: 20 000, or ZAVRO_FORECAST_ROWS (a multiple of 32) for a
// smaller run.
int sourceRows()
{
    const char *size = std::getenv("ZAVRO_FORECAST_ROWS");
    const int rows = size ? std::atoi(size) : 0;
    return rows >= 32 ? rows / 32 * 32 : 20000;
}

const int orderRows = sourceRows();
const int scheduleRows = sourceRows();

BenchInstallation &installation()
{
    static BenchInstallation inst(true); // the server engine under scripts/with-test-postgres
    static bool filled = false;
    if (!filled) {
        filled = true;
        GLocale().Iso = QStringLiteral("IT");
        GLocale().FmtData = QStringLiteral("ddmmyy");
        GCurrency().NumDec = 2;
        GSession().DataLavoro = QStringLiteral("150326");
        BenchInstallation::fill(BenchInstallation::company(QStringLiteral("CLIENTI")), [](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbClienti (NOMINATIVO) VALUES ('CLIENTE PREVISIONE')"));
        });
        const int customer = db::pooledSession(BenchInstallation::company(QStringLiteral("CLIENTI")))
                                 ->execute(QStringLiteral("SELECT MAX(CODICE) FROM tbClienti"))
                                 .cells[0]
                                 .toInt();
        BenchInstallation::fill(BenchInstallation::company(QStringLiteral("MOVIMENT")), [&](db::Connection &c) {
            // orderRows / 4 headers: an eighth of them one by one, then doubled three times
            for (int i = 0; i < orderRows / 32; ++i) {
                c.Execute(QStringLiteral("INSERT INTO tbMovOC (NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, TIPO, "
                                         "VALUTA, CAMBIO, NUMDEC, RUNDOC) VALUES (?, '100326', ?, 'CLIENTE "
                                         "PREVISIONE', 1, 'O', 'EURO', 1, 2, 0)"),
                          {i + 1, customer});
            }
            for (int k = 0; k < 3; ++k)
                c.Execute(QStringLiteral("INSERT INTO tbMovOC (NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, TIPO, "
                                         "VALUTA, CAMBIO, NUMDEC, RUNDOC) SELECT NUMERO, DATA, CODICE_CF, NOMIN_CF, "
                                         "CODICE_PAG, TIPO, VALUTA, CAMBIO, NUMDEC, RUNDOC FROM tbMovOC"));
            c.Execute(QStringLiteral("INSERT INTO tbMovvOC (NUMERO_DOC, PREZZ_VEND, PREZZ_IVATO, DATACONS, ESCL, RUN) "
                                     "SELECT NUMERO_DOC, 100, 122, '200426', 0, 0 FROM tbMovOC"));
            for (int k = 0; k < 2; ++k)
                c.Execute(QStringLiteral("INSERT INTO tbMovvOC (NUMERO_DOC, PREZZ_VEND, PREZZ_IVATO, DATACONS, ESCL, "
                                         "RUN) SELECT NUMERO_DOC, PREZZ_VEND, PREZZ_IVATO, DATACONS, ESCL, RUN FROM "
                                         "tbMovvOC"));
        });
        BenchInstallation::fill(BenchInstallation::company(QStringLiteral("ANNI")), [&](db::Connection &c) {
            c.Execute(QStringLiteral("DELETE FROM tbSosp"));
            const QDateTime due(QDate(2026, 5, 31), QTime(0, 0), Qt::UTC);
            // an eighth one by one, then doubled three times
            for (int i = 0; i < scheduleRows / 8; ++i)
                c.Execute(
                    QStringLiteral("INSERT INTO tbSosp (CNT, NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, TIPO, "
                                   "NUMRATA, TOTXXX, TOTSALDO, DATA_SCAD, CAMBIO, VALUTA, CONTROLLO) VALUES "
                                   "('V', ?, '150226', ?, 'CLIENTE PREVISIONE', 1, 'RD', 1, 122, 122, ?, 1, "
                                   "'EURO', ' ')"),
                    {i + 1, customer, due});
            for (int k = 0; k < 3; ++k)
                c.Execute(
                    QStringLiteral("INSERT INTO tbSosp (CNT, NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, TIPO, "
                                   "NUMRATA, TOTXXX, TOTSALDO, DATA_SCAD, CAMBIO, VALUTA, CONTROLLO) SELECT CNT, "
                                   "NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, TIPO, NUMRATA, TOTXXX, "
                                   "TOTSALDO, DATA_SCAD, CAMBIO, VALUTA, CONTROLLO FROM tbSosp"));
        });
    }
    return inst;
}

void BM_ForecastRebuild(benchmark::State &state)
{
    installation();
    ForecastRequest request;
    request.year = QStringLiteral("26");
    request.bank = 1;
    request.sources.customerOrders = true;
    request.sources.supplierSchedule = false;
    int movements = 0;
    for (auto _ : state)
        movements = rebuildForecast(request).movements;
    state.counters["movements"] = movements;
}

// The same number of rows by two statements that compute nothing.
const QString ordersInsertSelect = QStringLiteral(
    "INSERT INTO tbTesor26 (IMPFLUS, DATA, DATADOC, NUMDOC, DATAV, BANCA, CC, NUMCAUS, CAUSALE, CLASSIF, "
    "COSTI, CALCTAS, CALCVAL, DAREAVERE, ENTRATA, TOTSALDO, NOTE, DESCRIZION, NOMIN_CF, CODICE_CF, "
    "CAMBIO, VALUTA, NUMDEC) SELECT 1, tbMovvOC.DATACONS, tbMovOC.DATA, tbMovOC.NUMERO_DOC, "
    "tbMovvOC.DATACONS, 'BANCA', '000000001', 1, 'INCASSI', 'CLASSE', 0, 1, 1, 'E', "
    "tbMovvOC.PREZZ_IVATO, tbMovvOC.PREZZ_IVATO, '*Prev. Ordine Cliente*', 'Doc.', tbMovOC.NOMIN_CF, "
    "tbMovOC.CODICE_CF, tbMovOC.CAMBIO, tbMovOC.VALUTA, tbMovOC.NUMDEC FROM MOVIMENT.dbo.tbMovOC INNER "
    "JOIN MOVIMENT.dbo.tbMovvOC ON tbMovOC.NUMERO_DOC = tbMovvOC.NUMERO_DOC");
const QString scheduleInsertSelect = QStringLiteral(
    "INSERT INTO tbTesor26 (IMPFLUS, DATA, DATADOC, NUMDOC, DATAV, BANCA, CC, NUMCAUS, CAUSALE, CLASSIF, "
    "COSTI, CALCTAS, CALCVAL, DAREAVERE, ENTRATA, TOTSALDO, NOTE, DESCRIZION, NOMIN_CF, CODICE_CF, "
    "CAMBIO, VALUTA, NUMDEC) SELECT 1, DATA, DATA, NUMERO, DATA, 'BANCA', '000000001', 1, 'INCASSI', "
    "'CLASSE', 0, 1, 1, 'E', TOTXXX, TOTSALDO, '*Prev. Scad. Incassi ...*', "
    "'Doc.', NOMIN_CF, CODICE_CF, CAMBIO, VALUTA, 2 FROM ANNI.dbo.tbSosp");

// The two statements by the engine alone: prepared once, run in one transaction.
void BM_EngineAloneInsertSelect(benchmark::State &state)
{
    installation();
    RawEngineWriter raw(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf"));
    const RawStatement purge = raw.prepare(QStringLiteral("DELETE FROM tbTesor26 WHERE IMPFLUS = 1"));
    const RawStatement orders = raw.prepare(ordersInsertSelect);
    const RawStatement schedule = raw.prepare(scheduleInsertSelect);
    for (auto _ : state) {
        raw.begin();
        raw.run(purge, {});
        raw.run(orders, {});
        raw.run(schedule, {});
        raw.commit();
    }
    state.counters["movements"] = orderRows + scheduleRows;
}

// The same statements through the data layer, in one transaction that waits on nobody.
void BM_DataLayerInsertSelect(benchmark::State &state)
{
    installation();
    db::Connection c;
    c.Open(BenchInstallation::company(QStringLiteral("CONTABPN")));
    // the catalogues the statements name are attached before the measure, as the engine
    // alone attaches them when it prepares its statements (attaching one inside an engine
    // transaction that already wrote turns it into an edit transaction)
    c.BeginEngineTrans();
    c.Execute(ordersInsertSelect + QStringLiteral(" WHERE 1 = 0"));
    c.Execute(scheduleInsertSelect + QStringLiteral(" WHERE 1 = 0"));
    c.RollbackTrans();
    for (auto _ : state) {
        c.BeginEngineTrans();
        c.Execute(QStringLiteral("DELETE FROM tbTesor26 WHERE IMPFLUS = 1"));
        c.Execute(ordersInsertSelect);
        c.Execute(scheduleInsertSelect);
        c.CommitTrans();
    }
    state.counters["movements"] = orderRows + scheduleRows;
}

// The same number of rows written as the rebuild writes them (one transaction on a pooled
// session, one append of rows) with values made once: what the data layer and the engine take
// for that way of writing, without any of the rebuild's reading and rules.
void BM_RawAppendedRows(benchmark::State &state)
{
    installation();
    const QString file = BenchInstallation::company(QStringLiteral("CONTABPN"));
    const QVariantList row{1,
                           QStringLiteral("200426"),
                           QStringLiteral("100326"),
                           1,
                           QStringLiteral("310526"),
                           QStringLiteral("BANCA"),
                           QStringLiteral("000000001"),
                           1,
                           QStringLiteral("INCASSI"),
                           QStringLiteral("CLASSE"),
                           0.0,
                           1,
                           1,
                           QStringLiteral("E"),
                           122.0,
                           QVariant(),
                           122.0,
                           QStringLiteral("*Prev. Ordine Cliente*"),
                           QStringLiteral("Doc. 1 del 10-03-26 - Rata 1 (O)"),
                           QStringLiteral("CLIENTE PREVISIONE"),
                           1,
                           1.0,
                           QStringLiteral("EURO"),
                           2};
    const int total = orderRows + scheduleRows;
    for (auto _ : state) {
        const db::ConnectionPtr c = db::Connection::onSession(db::pooledSession(file), file);
        c->BeginEngineTrans();
        c->Execute(QStringLiteral("DELETE FROM tbTesor26 WHERE IMPFLUS = 1"));
        const std::unique_ptr<db::RowsAppend> rows =
            c->appendRows(QStringLiteral("tbTesor26"), forecastMovementColumns());
        for (int i = 0; i < total; ++i)
            rows->add(row);
        rows->finish();
        c->CommitTrans();
        c->Close();
    }
    state.counters["movements"] = total;
}

} // namespace

BENCHMARK(BM_ForecastRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineAloneInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DataLayerInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawAppendedRows)->Unit(benchmark::kMillisecond)->Iterations(3);
