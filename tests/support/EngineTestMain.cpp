// Entry point of the engines' own test executable: a Qt GUI application on the offscreen
// platform (no widget application: the engines show no window), then the GoogleTest run. The
// template installation the tests copied is dropped at the end. A box that no test expected
// fails the test that shows it (the engines' test prompt, in place of the boxes of the windows).
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"
#include "support/NamedTestRun.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    runTheNamedTestWhateverTheShard(argc, argv);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        ui::TestPrompt unexpectedBoxes;
        result = RUN_ALL_TESTS();
    }
    dropTemplateInstallation();
    return result;
}
