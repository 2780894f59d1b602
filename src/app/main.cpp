// The program: only wiring. The installation root (the folder that holds DODERI, which
// every drive letter of the stored paths maps to) is --root, or the parent of the program's
// own DODERI folder; drivemap.ini beside the program may map single letters elsewhere.
#include "core/DataAccess.h"
#include "core/GlobalWindows.h"
#include "platform/db/HostPaths.h"
#include "platform/db/ReadMemory.h"
#include "platform/printer/QtPrinterService.h"
#include "platform/widgets/QtPromptService.h"
#include "shell/MdMainXJ.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QWidget>

int main(int argc, char **argv)
{
    db::keepFreedMemoryForReads();
    QApplication app(argc, argv);
    ui::installQtPromptService();
    report::installQtPrinterService();
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("root"), QStringLiteral("Folder that holds the DODERI tree."), QStringLiteral("dir")});
    parser.process(app);

    QString root = parser.value(QStringLiteral("root"));
    if (root.isEmpty()) {
        QDir programDir(QCoreApplication::applicationDirPath());
        if (programDir.dirName().compare(QLatin1String("DODERI"), Qt::CaseInsensitive) == 0 && programDir.cdUp())
            root = programDir.absolutePath();
    }
    if (!root.isEmpty())
        db::setInstallationRoot(QDir(root).absolutePath());
    db::loadDriveMap(QCoreApplication::applicationDirPath() + QStringLiteral("/drivemap.ini"));

    // The program ends when its main window unloads, not when a dialog closes.
    app.setQuitOnLastWindowClosed(false);
    Main();
    int status = 0;
    QWidget *mainWindow = GWindows().Finestre.item(QStringLiteral("Zero"));
    if (mainWindow && mainWindow->isVisible()) {
        endWithMainWindow(mainWindow);
        status = app.exec();
    }
    // The program's connections end here, in one order, before the application and the
    // program's shared state are torn down.
    closeProgramConnections();
    return status;
}
