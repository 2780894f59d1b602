// The range deletion of the loyalty cards ("Scarica"): 2 000 cards deleted one by one
// through the card list's connection, as the run deletes documents, against the engine alone
// (its C interface) reading and deleting the same cards, each in a transaction of its own; one
// DELETE of the whole range through the data layer stands beside them.
#include "BenchInstallation.h"
#include "RawEngine.h"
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

constexpr int cards = 2000;

struct Installation : BenchInstallation {
    QString clienti = company(QStringLiteral("CLIENTI"));
    QWidget host;
    ui::DataControl *list = new ui::DataControl(&host);

    Installation() : BenchInstallation(true) // the server engine under scripts/with-test-postgres
    {
        list->setObjectName(QStringLiteral("DatMov"));
        list->setConnectionString(clienti);
        list->setRecordSource(QStringLiteral("SELECT SQZ, NUMTESS FROM tbTess ORDER BY SQZ"));
        GWindows().Finestre.add(QStringLiteral("Duecentotre"), &host);
    }

    // Fresh cards; returns the first and last SQZ.
    std::pair<long, long> refill()
    {
        fill(clienti, [](db::Connection &c) {
            c.Execute(QStringLiteral("DELETE FROM tbTess"));
            for (int i = 1; i <= cards; ++i)
                c.Execute(QStringLiteral("INSERT INTO tbTess (CODICE, NOMINATIVO, NUMTESS) VALUES (1, ?, ?)"),
                          {QStringLiteral("CLIENTE %1").arg(i % 50), QStringLiteral("T-%1").arg(i)});
        });
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT MIN(SQZ), MAX(SQZ) FROM tbTess"), clienti);
        return {rs.fields()[0].Value().toLongLong(), rs.fields()[1].Value().toLongLong()};
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

void BM_PurgeCardsOneByOne(benchmark::State &state)
{
    Installation &inst = installation();
    for (auto _ : state) {
        state.PauseTiming();
        auto [first, last] = inst.refill();
        inst.list->Refresh();
        ui::ScriptedPrompt prompt;
        prompt.answer(ui::vbOK); // the end of the range
        state.ResumeTiming();
        EseScarr(203, first, last, 0);
    }
    state.counters["cards"] = cards;
}

// The yardstick: the engine alone (SQLite's C interface or libpq, statements prepared once) doing what the
// run does card by card: the card read, then deleted in a write transaction of its own.
void BM_PurgeCardsEngineAlone(benchmark::State &state)
{
    Installation &inst = installation();
    RawEngineWriter raw(GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf"));
    const RawStatement read = raw.prepare(QStringLiteral("SELECT SQZ FROM tbTess WHERE SQZ = ?"));
    const RawStatement erase = raw.prepare(QStringLiteral("DELETE FROM tbTess WHERE SQZ = ?"));
    for (auto _ : state) {
        state.PauseTiming();
        auto [first, last] = inst.refill();
        state.ResumeTiming();
        for (long card = first; card <= last; ++card) {
            if (!raw.value(read, {qlonglong(card)}).isValid())
                continue;
            raw.begin();
            raw.run(erase, {qlonglong(card)});
            raw.commit();
        }
    }
    state.counters["cards"] = cards;
}

// The data layer's one DELETE of the whole range: what deleting card by card costs.
void BM_DeleteRangeInOneStatement(benchmark::State &state)
{
    Installation &inst = installation();
    for (auto _ : state) {
        state.PauseTiming();
        auto [first, last] = inst.refill();
        db::Connection c;
        c.Open(inst.clienti);
        state.ResumeTiming();
        c.Execute(QStringLiteral("DELETE FROM tbTess WHERE SQZ BETWEEN ? AND ?"), {qlonglong(first), qlonglong(last)});
    }
    state.counters["cards"] = cards;
}

BENCHMARK(BM_PurgeCardsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PurgeCardsEngineAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteRangeInOneStatement)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
