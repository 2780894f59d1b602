// Entry point of the platform's own test executables: a QApplication on the offscreen
// platform, then the GoogleTest run. It knows nothing of the program above the platform, so
// those tests link only the platform library they test. A long suite runs in shards (GoogleTest's
// environment variables, set by ctest).
#include "platform/widgets/QtPromptService.h"
#include "support/NamedTestRun.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    runTheNamedTestWhateverTheShard(argc, argv);
    QApplication app(argc, argv);
    ui::installQtPromptService();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
