// Entry point of the engines' own test executable: a Qt GUI application on the offscreen
// platform (no widget application: the engines show no window), then the GoogleTest run. The
// template installation the tests copied is dropped at the end.
#include "support/InstallationFixture.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    dropTemplateInstallation();
    return result;
}
