#pragma once
// The program's side of the fulfilment benchmarks: the run (MovInvv) on a connection to
// `catalogue`, in an engine transaction as the program's runs go (the job fulfilment and the
// postings that run it), each iteration rolled back so that every run finds the job open.
// `callOf` makes the call on the run's connection; `check`, unmeasured, looks at what the run
// wrote before it is rolled back.
#include "BenchInstallation.h"
#include "documents/engine/fulfilment/FulfilmentRun.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using FulfilmentCallOf = std::function<FulfilmentCall(const std::shared_ptr<db::Connection> &, PostingNotices &)>;

template <typename Steps>
void fulfilmentRuns(benchmark::State &state, const QString &catalogue, int rows, const FulfilmentCallOf &callOf,
                    const std::function<void(db::Connection &)> &check = {})
{
    auto connection = std::make_shared<db::Connection>();
    connection->Open(BenchInstallation::company(catalogue));
    for (auto _ : state) {
        connection->BeginEngineTrans();
        Steps steps;
        PostingNotices notices;
        FulfilmentCall call = callOf(connection, notices);
        call.notices = &notices;
        const FulfilmentOutcome outcome = MovInvv(call, steps);
        if (!outcome.ok)
            benchSetUpFailed(QStringLiteral("the run failed at ") + outcome.failedStep);
        state.PauseTiming();
        if (check)
            check(*connection);
        connection->RollbackTrans();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}
