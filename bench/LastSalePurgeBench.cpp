// The duplicate purge of the last sale prices ("Scarica Corrisp."): 5 000 rows of 100 customers
// and 10 articles, each customer's article sold five times at one price once rounded (4 000
// rows go), against one DELETE of the same rows on the raw engine; the picker's history
// limit on one customer and article with 1 000 sales in its pricing mode (995 go); and the
// last sales window's list of the 5 000 rows in its order (customer, description, the sale's
// date, one row in ten without a date), against the raw engine running the same statement.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "articles/engine/LastSalePrices.h"
#include "articles/engine/LastSalesHistory.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/db/SqlTranslator.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int lastSaleRows = 5000;

struct Installation : BenchInstallation {
    QString articoli = company(QStringLiteral("ARTICOLI"));

    void refill()
    {
        fill(articoli, [](db::Connection &c) {
            c.Execute(QStringLiteral("DELETE FROM tbUltVend"));
            for (int i = 0; i < lastSaleRows; ++i)
                c.Execute(
                    QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, PREZZ_VEND, DATA) VALUES (?, ?, ?, ?)"),
                    {i % 10 + 1, i / 10 % 100 + 1, (i / 1000 % 2 ? 10.001 : 10.0),
                     QStringLiteral("%1-03-26").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))});
        });
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

void BM_PurgeRepeatedLastSales(benchmark::State &state)
{
    Installation &inst = installation();
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        inst.refill();
        db::Connection c;
        c.Open(inst.articoli);
        state.ResumeTiming();
        deleted = purgeRepeatedLastSales(c, 2);
    }
    state.counters["rows"] = lastSaleRows;
    state.counters["deleted"] = deleted;
}

void BM_DeleteTheSameRowsInOneStatement(benchmark::State &state)
{
    Installation &inst = installation();
    for (auto _ : state) {
        state.PauseTiming();
        inst.refill();
        db::Connection c;
        c.Open(inst.articoli);
        state.ResumeTiming();
        c.BeginTrans();
        c.Execute(QStringLiteral("DELETE FROM tbUltVend WHERE SQZ NOT IN (SELECT MAX(SQZ) FROM tbUltVend GROUP BY "
                                 "CODICE_CF, NUMERO, ROUND(PREZZ_VEND, 2))"));
        c.CommitTrans();
    }
    state.counters["rows"] = lastSaleRows;
}

void BM_TrimLastSalesHistory(benchmark::State &state)
{
    Installation &inst = installation();
    constexpr int sales = 1000;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Installation::fill(inst.articoli, [](db::Connection &c) {
            c.Execute(QStringLiteral("DELETE FROM tbUltVend"));
            for (int i = 0; i < sales; ++i)
                c.Execute(QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, PREZZ_VEND, RICARSCON, DATA) "
                                         "VALUES (1, 1, 10, 1, ?)"),
                          {QStringLiteral("%1/%2/25")
                               .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                               .arg(i / 28 % 12 + 1, 2, 10, QLatin1Char('0'))});
        });
        db::Connection c;
        c.Open(inst.articoli);
        state.ResumeTiming();
        deleted = trimLastSalesHistory(c, 1, 1, true);
    }
    state.counters["rows"] = sales;
    state.counters["deleted"] = deleted;
}

// The list of the general window, as it orders it.
QString lastSalesList()
{
    return QStringLiteral("SELECT tbUltVend.CODICE_CF AS X_CODICE_CF, CODICE_PAG, TIPODOC, NUMDOC, DATA, RICARSCON, "
                          "tbUltVend.NUMERO, CODICE, DESCRIZION, UNITA_MIS1, tbUltVend.PREZZ_LIST, PREZZ_VEND, "
                          "PREZZ_ORIG, CAMBIO, SCON_RICAR, SCONTO1, tbUltVend.SCONTO2, FATMLT1, FATMLT2, FATMLT3, "
                          "QUANTITA, VAR, VAR1, OPERATORE, tbUltVend.SQZ FROM tbUltVend INNER JOIN tbArticoli ON "
                          "tbUltVend.NUMERO = tbArticoli.NUMERO ORDER BY tbUltVend.CODICE_CF, Descrizion, ") +
           lastSaleDateExpression(2);
}

// The rows with their articles, one in ten without a date.
void fillList(Installation &inst)
{
    Installation::fill(inst.articoli, [](db::Connection &c) {
        c.Execute(QStringLiteral("DELETE FROM tbUltVend"));
        c.Execute(QStringLiteral("DELETE FROM tbArticoli"));
        QVariantList articles;
        for (int a = 1; a <= 10; ++a) {
            c.Execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES (?, ?)"),
                      {QStringLiteral("ART%1").arg(a), QStringLiteral("ARTICOLO %1").arg(a)});
            articles << c.OpenRecordset(QStringLiteral("SELECT MAX(NUMERO) AS N FROM tbArticoli"))
                            ->value(QStringLiteral("N"));
        }
        for (int i = 0; i < lastSaleRows; ++i)
            c.Execute(QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, PREZZ_VEND, DATA) VALUES (?, ?, ?, ?)"),
                      {articles[i % 10], i / 10 % 100 + 1, 10.0,
                       i % 10 == 3 ? QString()
                                   : QStringLiteral("%1-%2-26")
                                         .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                         .arg(i / 28 % 12 + 1, 2, 10, QLatin1Char('0'))});
    });
}

void BM_LastSalesListInDateOrder(benchmark::State &state)
{
    Installation &inst = installation();
    fillList(inst);
    int rows = 0;
    for (auto _ : state) {
        db::Recordset list;
        list.Open(lastSalesList(), inst.articoli, db::adOpenKeyset, db::adLockOptimistic);
        rows = list.RecordCount();
    }
    state.counters["rows"] = rows;
}

void BM_RawLastSalesListInDateOrder(benchmark::State &state)
{
    Installation &inst = installation();
    fillList(inst);
    // the statement as the data layer translates it, the columns' kinds read from the catalogue
    const QString sql = db::translateSql(lastSalesList(), db::EngineKind::SQLite, QStringLiteral("ARTICOLI"),
                                         db::pooledSession(inst.articoli)->columnKinds())
                            .sql;
    rawSqliteStatement(state, inst.catalogueFile(QStringLiteral("ARTICOLI.mdf")), sql, {});
}

} // namespace

BENCHMARK(BM_PurgeRepeatedLastSales)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteTheSameRowsInOneStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TrimLastSalesHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LastSalesListInDateOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLastSalesListInDateOrder)->Unit(benchmark::kMillisecond);
