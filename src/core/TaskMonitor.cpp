/*
 * Lets code that does not include the monitor's window close it through a window request, find it
 * in the window registry and open it through an installed function.
 */
#include "core/TaskMonitor.h"

#include "core/GlobalWindows.h"
#include "core/WindowRequests.h"

namespace
{
std::function<void(MainWindowLink *, int)> &monitorOpener()
{
    // Built on first use, so an opener can be installed while the program is still starting.
    static std::function<void(MainWindowLink *, int)> opener;
    return opener;
}
} // namespace

short Tasks_Manager_Close()
{
    // the monitor is a window: the window part closes it; without windows there is none
    if (const auto close = windowRequest<short()>(QStringLiteral("Tasks_Manager_Close")))
        return close();
    return -1;
}

int openTaskMonitorProgram()
{
    for (QObject *window : GWindows().Finestre.objectsNamed(QStringLiteral("frmTasks"))) {
        bool ok = false;
        const int program = window->property("SW_SW").toInt(&ok);
        // A window whose SW_SW is absent or no number is passed over and the search goes on.
        if (ok)
            return program;
    }
    return -1;
}

void openTaskMonitorFor(MainWindowLink *main, int programCode)
{
    if (monitorOpener())
        monitorOpener()(main, programCode);
}

void setTaskMonitorOpener(std::function<void(MainWindowLink *, int)> opener)
{
    monitorOpener() = std::move(opener);
}
