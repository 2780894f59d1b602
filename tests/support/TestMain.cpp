// Entry point of every test executable: a QApplication on the offscreen platform, with the
// program's prompt and printer services, then the GoogleTest run. A notes window that a test
// did not expect fails that test and is closed at once, instead of waiting for a user who is
// not there. The template installation the tests copied is dropped at the end. A long suite
// runs in shards (GoogleTest's environment variables, set by ctest).
#include "core/windows/VisNote.h"
#include "core/windows/frmVAgend.h"
#include "platform/printer/QtPrinterService.h"
#include "platform/widgets/QtPromptService.h"
#include "support/InstallationFixture.h"
#include "support/NamedTestRun.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // the screen test asks for a real (virtual) display
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        qputenv("QT_QPA_PLATFORM", "offscreen");
    runTheNamedTestWhateverTheShard(argc, argv);
    QApplication app(argc, argv);
    ui::installQtPromptService();
    report::installQtPrinterService();
    ::testing::InitGoogleTest(&argc, argv);
    setNotesWindowHook(
        [](frmVAgend &window) { ADD_FAILURE() << "unexpected notes window: " << window.windowTitle().toStdString(); });
    const int result = RUN_ALL_TESTS();
    dropTemplateInstallation();
    return result;
}
