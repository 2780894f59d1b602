// The entry point of the benchmarks that run the program's windows and engines: the
// allocator set as the program sets it, an off-screen application, then every benchmark the
// command line selects.
#include "RunBenchmarks.h"
#include "platform/db/ReadMemory.h"
#include "platform/widgets/QtPromptService.h"

#include <QApplication>

int main(int argc, char **argv)
{
    db::keepFreedMemoryForReads();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installQtPromptService();
    return runSelectedBenchmarks(argc, argv);
}
