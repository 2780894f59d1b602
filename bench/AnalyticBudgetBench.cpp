// The analytic budget's two loops over data. "Evasione" of the contracts: 100 monthly
// contracts of five rows each (6 000 budget rows, one transaction per contract), against
// the engine alone doing the same reads and writes in the same transactions (and the same
// 6 000 rows inserted through the data layer in one transaction). "Esegui" of the budgets: one year out of
// a table of 60 000 budget rows over five years, selected by date through the date function,
// against reading the whole table.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "analytics/engine/ContractBudget.h"
#include "analytics/frmBudget.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace
{

constexpr int contracts = 100;
constexpr int rowsPerContract = 5;
constexpr int budgetRows = 60000;

struct Installation : BenchInstallation {
    QString contab = company(QStringLiteral("CONTAB"));

    Installation() : BenchInstallation(true) // the server engine under scripts/with-test-postgres
    {
        GLocale().Iso = QStringLiteral("IT");
        GLocale().FmtData = QStringLiteral("ddmmyy");
        GLocale().FmtDataSep = QStringLiteral("dd/mm/yy");
        GLocale().StileDataSql = 3;
        GSession().DataLavoro = QStringLiteral("150326");
        fill(contab, [](db::Connection &c) {
            for (int i = 0; i < contracts; ++i) {
                c.Execute(QStringLiteral("INSERT INTO tbXCont (DATA, CONTRATTO, PERIODO, FINEMESE, RUN) VALUES "
                                         "('150126', ?, 12, ?, -1)"),
                          {QStringLiteral("CONTRATTO %1").arg(i), i % 2});
                const QVariant number =
                    c.OpenRecordset(QStringLiteral("SELECT MAX(NUMERO) FROM tbXCont"))->fields()[0].Value();
                for (int r = 0; r < rowsPerContract; ++r)
                    c.Execute(QStringLiteral("INSERT INTO tbXContt (NUMERO, CODCONTO, DESCR1, TIPOCONTO, CODCENTROC, "
                                             "CENTRO, DATACONS, PREZZ_VEND, NOTE) VALUES (?, ?, 'VOCE', 1, 1, "
                                             "'CENTRO', '310126', 100, 'NOTA')"),
                              {number, QStringLiteral("2010%1").arg(r + 1, 2, 10, QLatin1Char('0'))});
            }
        });
    }

    void emptyBudget() const
    {
        fill(contab, [](db::Connection &c) { c.Execute(QStringLiteral("DELETE FROM tbXBudget")); });
    }
    void markContracts() const
    {
        fill(contab, [](db::Connection &c) { c.Execute(QStringLiteral("UPDATE tbXCont SET RUN = -1")); });
    }
    // Budget rows spread over the days of five years.
    void fillBudget() const
    {
        emptyBudget();
        fill(contab, [](db::Connection &c) {
            const QDate first(2022, 1, 1);
            for (int i = 0; i < budgetRows; ++i) {
                // a transaction per thousand rows: the budget is set up, not measured
                if (i > 0 && i % 1000 == 0) {
                    c.CommitTrans();
                    c.BeginTrans();
                }
                c.Execute(QStringLiteral("INSERT INTO tbXBudget (CODCONTO, DESCR1, TIPOCONTO, CODCENTROC, CENTRO, "
                                         "DATACONS, PREZZ_VEND) VALUES (?, 'VOCE', 1, ?, 'CENTRO', ?, 10)"),
                          {QStringLiteral("2010%1").arg(i % 50, 2, 10, QLatin1Char('0')), 1 + i % 8,
                           first.addDays(i % 1826).toString(QStringLiteral("ddMMyy"))});
            }
        });
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

void BM_GenerateMarkedContracts(benchmark::State &state)
{
    Installation &inst = installation();
    int generated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        inst.emptyBudget();
        inst.markContracts();
        state.ResumeTiming();
        generated = int(generateMarkedContracts(inst.contab, 0).generated.size());
    }
    state.counters["contracts"] = generated;
}

// The yardstick: the engine alone (SQLite's C interface or libpq, statements prepared once) doing what the
// run does, with the same transaction shape: per contract one write transaction that reads
// the contract, clears its mark, reads its rows and inserts its 60 budget rows.
void BM_GenerateSameRowsEngineAlone(benchmark::State &state)
{
    Installation &inst = installation();
    RawEngineWriter raw(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"));
    const RawStatement contract =
        raw.prepare(QStringLiteral("SELECT DATA, PERIODO, FINEMESE FROM tbXCont WHERE NUMERO = ? AND RUN <> 0"));
    const RawStatement clear = raw.prepare(QStringLiteral("UPDATE tbXCont SET RUN = 0 WHERE NUMERO = ?"));
    const RawStatement rows =
        raw.prepare(QStringLiteral("SELECT DATACONS, CODCONTO, DESCR1, CODCENTROC, CENTRO, PREZZ_VEND, "
                                   "TIPOCONTO, TIPOCOSTO, SPECIFCOSTO FROM tbXContt WHERE NUMERO = ? "
                                   "ORDER BY SQZ"));
    const RawStatement insert = raw.prepare(QStringLiteral("INSERT INTO tbXBudget (") + budgetRowColumns() +
                                            QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QList<int> numbers;
    {
        db::Connection c;
        c.Open(inst.contab);
        for (auto rs = c.OpenRecordset(QStringLiteral("SELECT NUMERO FROM tbXCont ORDER BY NUMERO")); !rs->Eof();
             rs->MoveNext())
            numbers << rs->fields()[0].Value().toInt();
    }
    for (auto _ : state) {
        state.PauseTiming();
        inst.emptyBudget();
        inst.markContracts();
        state.ResumeTiming();
        for (const int number : std::as_const(numbers)) {
            raw.begin();
            raw.run(contract, {number});
            raw.run(clear, {number});
            raw.run(rows, {number});
            for (int r = 0; r < rowsPerContract; ++r)
                for (int month = 1; month <= 12; ++month)
                    raw.run(insert, {QStringLiteral("201001"), QStringLiteral("VOCE"), 1, QStringLiteral("CENTRO"),
                                     100.0, 1, 0, 0, QStringLiteral("B"),
                                     QStringLiteral("31%1").arg(month, 2, 10, QLatin1Char('0')) + QStringLiteral("26"),
                                     QStringLiteral("NOTA")});
            raw.commit();
        }
    }
    state.counters["contracts"] = int(numbers.size());
}

// The data layer's own floor: the same number of budget rows appended through it in one
// transaction.
void BM_InsertSameRowsAtOnce(benchmark::State &state)
{
    Installation &inst = installation();
    for (auto _ : state) {
        state.PauseTiming();
        inst.emptyBudget();
        state.ResumeTiming();
        Installation::fill(inst.contab, [](db::Connection &c) {
            const QList<QVariantList> rows(contracts * rowsPerContract * 12,
                                           {QStringLiteral("201001"), QStringLiteral("VOCE"), 1,
                                            QStringLiteral("CENTRO"), 100, 1, 0, 0, QStringLiteral("B"),
                                            QStringLiteral("310126"), QStringLiteral("NOTA")});
            insertBudgetRows(c, rows);
        });
    }
}

void BM_ListOneYearOfBudget(benchmark::State &state)
{
    Installation &inst = installation();
    inst.fillBudget();
    frmBudget w;
    w.DatBud->setConnectionString(inst.contab);
    w.MaskEdBox5->setText(QStringLiteral("010126"));
    w.MaskEdBox6->setText(QStringLiteral("311226"));
    int rows = 0;
    for (auto _ : state) {
        w.Esegui();
        rows = w.DatBud->Recordset()->RecordCount();
    }
    state.counters["rows_listed"] = rows;
}

// The yardstick: the whole budget table read as a list.
void BM_WholeBudgetRead(benchmark::State &state)
{
    Installation &inst = installation();
    inst.fillBudget();
    int rows = 0;
    for (auto _ : state) {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM tbXBudget"), inst.contab);
        rows = rs.RecordCount();
    }
    state.counters["rows_listed"] = rows;
}

} // namespace

BENCHMARK(BM_GenerateMarkedContracts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateSameRowsEngineAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertSameRowsAtOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListOneYearOfBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeBudgetRead)->Unit(benchmark::kMillisecond);
