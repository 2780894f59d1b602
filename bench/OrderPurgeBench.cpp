// The range deletion of customer orders ("Scarica", kind 6): 1 000 processed orders of 10 rows
// each, deleted one whole order at a time (rows and header in one transaction each) through the
// order list's connection, against the raw engine deleting the same rows and headers in one
// transaction per order.
#include "BenchInstallation.h"
#include "core/GlobalWindows.h"
#include "documents/DocumentPurge.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ScriptedPrompt.h"
#include "platform/widgets/DataControl.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace
{

constexpr int orders = 1000;
constexpr int rowsPerOrder = 10;

struct Installation : BenchInstallation {
    QString moviment = company(QStringLiteral("MOVIMENT"));
    QWidget host;
    ui::DataControl *list = new ui::DataControl(&host);

    Installation()
    {
        list->setObjectName(QStringLiteral("DatMov"));
        list->setConnectionString(moviment);
        GWindows().Finestre.add(QStringLiteral("Sei"), &host);
    }

    // Fresh processed orders with their rows; returns the first and last NUMERO_DOC.
    std::pair<long, long> refill()
    {
        fill(moviment, [](db::Connection &c) {
            c.Execute(QStringLiteral("DELETE FROM tbMovvOC"));
            c.Execute(QStringLiteral("DELETE FROM tbMovOC"));
            for (int i = 1; i <= orders; ++i)
                c.Execute(QStringLiteral("INSERT INTO tbMovOC (NUMERO, DATA, RUNDOC) VALUES (?, '150326', 1)"), {i});
            db::Recordset rs;
            rs.Open(QStringLiteral("SELECT NUMERO_DOC FROM tbMovOC ORDER BY NUMERO_DOC"), c);
            for (; !rs.Eof(); rs.MoveNext())
                for (int r = 0; r < rowsPerOrder; ++r)
                    c.Execute(QStringLiteral("INSERT INTO tbMovvOC (NUMERO_DOC, CODICE, QUANTITA2) VALUES (?, ?, 1)"),
                              {rs.fields()[0].Value(), QStringLiteral("ART-%1").arg(r)});
        });
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT MIN(NUMERO_DOC), MAX(NUMERO_DOC) FROM tbMovOC"), moviment);
        return {rs.fields()[0].Value().toLongLong(), rs.fields()[1].Value().toLongLong()};
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

void BM_PurgeOrdersOneByOne(benchmark::State &state)
{
    Installation &inst = installation();
    for (auto _ : state) {
        state.PauseTiming();
        auto [first, last] = inst.refill();
        ui::ScriptedPrompt prompt;
        prompt.answer(ui::vbOK); // the counts at the end
        state.ResumeTiming();
        EseScarr(6, first, last, 0);
    }
    state.counters["orders"] = orders;
}

void BM_DeleteOrdersRawPerTransaction(benchmark::State &state)
{
    Installation &inst = installation();
    for (auto _ : state) {
        state.PauseTiming();
        auto [first, last] = inst.refill();
        db::Connection c;
        c.Open(inst.moviment);
        state.ResumeTiming();
        for (long n = first; n <= last; ++n) {
            c.BeginTrans();
            c.Execute(QStringLiteral("DELETE FROM tbMovvOC WHERE NUMERO_DOC = ?"), {qlonglong(n)});
            c.Execute(QStringLiteral("DELETE FROM tbMovOC WHERE NUMERO_DOC = ?"), {qlonglong(n)});
            c.CommitTrans();
        }
    }
    state.counters["orders"] = orders;
}

BENCHMARK(BM_PurgeOrdersOneByOne)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DeleteOrdersRawPerTransaction)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
