// The entry point of the benchmarks that run the program's windows and engines: the
// allocator set as the program sets it, an off-screen application, then every benchmark the
// command line selects.
#include "platform/db/ReadMemory.h"
#include "platform/widgets/QtPromptService.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    db::keepFreedMemoryForReads();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installQtPromptService();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
