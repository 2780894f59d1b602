#pragma once
// Runs the benchmarks the command line selects, with the allocator set as the program sets it
// (for the benchmarks with an entry point of their own and no application object).

#include "platform/db/ReadMemory.h"

#include <benchmark/benchmark.h>

inline int runSelectedBenchmarks(int argc, char **argv)
{
    db::keepFreedMemoryForReads();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
