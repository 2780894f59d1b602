// The recompute of the listed jobs ("Calcola" for the SERVICE user): 500 jobs of 40 lines, each
// line repriced and each job's totals written in one transaction per job, against the raw
// engine reading the same lines and writing the same header sums, also one transaction per job.
#include "BenchInstallation.h"
#include "jobs/engine/JobTotals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedPrompt.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int totalsJobs = 500;
constexpr int totalsLinesPerJob = 40;

// Seeds the job catalogue once, in steps that depend on each other: heads first, then their keys
// read back, then the lines filed under those keys. `commesse` is initialised after the base is
// constructed and before the constructor's body, which already needs it.
struct Installation : BenchInstallation {
    QString commesse = company(QStringLiteral("COMMESSE"));
    QList<qlonglong> jobs;

    Installation()
    {
        fillInBatches(commesse, totalsJobs, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, DESCRIZIONE, RICARSCON, NUMDEC) VALUES (?, "
                                     "'150626', ?, 0, 2)"),
                      {i + 1, QStringLiteral("COMMESSA %1").arg(i)});
        });
        // The heads are inserted without a NUMERO_DOC, so the keys are read back here rather than
        // assumed to equal `i + 1`. `jobs` ends up in ascending key order.
        db::Connection c;
        c.Open(commesse);
        db::Recordset numbers;
        numbers.Open(QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 ORDER BY NUMERO_DOC"), c, db::adOpenForwardOnly,
                     db::adLockReadOnly);
        for (; !numbers.Eof(); numbers.MoveNext())
            jobs << numbers.value(QStringLiteral("NUMERO_DOC")).toLongLong();
        numbers.Close();
        c.Close();
        const QList<qlonglong> numbersOf = jobs;
        fillInBatches(commesse, totalsJobs * totalsLinesPerJob, [numbersOf](db::Session &s, int i) {
            const int line = i % totalsLinesPerJob;
            s.execute(QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, POSIZIONE, TIPO, DESCRIZION, QUANTITA2, "
                                     "QUANTITA, QUANTITA1, PREZZ_ACQU, SCON_RICAR, VALUTA, CODICE_IVA, PERC_IVA, "
                                     "ALIQCOD, PERC_IND) VALUES (?, ?, ?, ?, ?, 0, ?, ?, 20, 1, '22', 22, 1, 0)"),
                      {numbersOf[i / totalsLinesPerJob], line,
                       line % 4 == 0 ? QStringLiteral("L") : QStringLiteral("A"), QStringLiteral("RIGA %1").arg(line),
                       1 + line % 7, 1 + line % 7, 5.0 + line % 30});
        });
        db::clearSessionPool();
    }
};

Installation &installation()
{
    // Built on the first call, which each benchmark makes before its timed loop, so the seeding is
    // not measured. Both benchmarks share the rows, and the later one finds them as the earlier
    // one left them.
    static Installation inst;
    return inst;
}

void BM_RecomputeListedJobs(benchmark::State &state)
{
    Installation &inst = installation();
    // a box means the recompute failed: the run ends, naming it, instead of waiting on nobody
    ui::ScriptedPrompt prompt([](const QString &message) {
        std::fprintf(stderr, "recompute failed: %s\n", message.toUtf8().constData());
        std::exit(1);
    });
    QList<qlonglong> unchanged;
    for (auto _ : state) {
        // Opening and closing the connection falls inside the loop, so it counts in the measured
        // time.
        db::Connection c;
        c.Open(inst.commesse);
        unchanged =
            recomputeJobs(c, QStringLiteral("tbCom26"), QStringLiteral("tbComm26"), inst.jobs, QStringLiteral("3000"));
        c.Close();
    }
    state.counters["jobs"] = totalsJobs;
    state.counters["lines"] = totalsJobs * totalsLinesPerJob;
    // `unchanged` is overwritten by each pass, so this reports the last pass only.
    state.counters["unchanged"] = unchanged.size();
}

void BM_RawLinesAndHeaderSums(benchmark::State &state)
{
    Installation &inst = installation();
    for (auto _ : state) {
        db::Connection c;
        c.Open(inst.commesse);
        for (const qlonglong job : inst.jobs) {
            // One transaction holds a job's line updates and its head's sums, so a pass makes 500
            // commits.
            c.BeginTrans();
            db::Recordset lines;
            lines.Open(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), c, db::adOpenKeyset,
                       db::adLockOptimistic, {job});
            double goods = 0;
            double processing = 0;
            double purchases = 0;
            for (; !lines.Eof(); lines.MoveNext()) {
                const double quantity = lines.value(QStringLiteral("QUANTITA1")).toDouble();
                const double cost = lines.value(QStringLiteral("PREZZ_ACQU")).toDouble();
                // The unit price with its markup: cost 10 at 20 percent gives 12, and a quantity
                // of 6 then adds 72 to the sales sum and 60 to `purchases`. The columns read here
                // are not written by the loop, so each pass computes the same values.
                const double amount = cost * (1 + lines.value(QStringLiteral("SCON_RICAR")).toDouble() / 100);
                lines[QStringLiteral("PREZZ_VEND")].setValue(amount * quantity);
                lines.Update();
                (lines.value(QStringLiteral("TIPO")).toString() == QLatin1String("L") ? processing : goods) +=
                    amount * quantity;
                purchases += cost * quantity;
            }
            lines.Close();
            // The tax is a flat 22 percent of both sums, the rate seeded on every line: goods 100
            // and processing 50 give 33.
            c.Execute(QStringLiteral("UPDATE tbCom26 SET TOTXXX = ?, TOTLXXX = ?, TOTACQ = ?, TOTIVA = ? WHERE "
                                     "NUMERO_DOC = ?"),
                      {goods, processing, purchases, (goods + processing) * 0.22, job});
            c.CommitTrans();
        }
        c.Close();
    }
    state.counters["jobs"] = totalsJobs;
    state.counters["lines"] = totalsJobs * totalsLinesPerJob;
}

} // namespace

// The count is fixed at three passes instead of being left to the library to choose, and the time
// is reported per pass over all 500 jobs.
BENCHMARK(BM_RecomputeListedJobs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawLinesAndHeaderSums)->Unit(benchmark::kMillisecond)->Iterations(3);
