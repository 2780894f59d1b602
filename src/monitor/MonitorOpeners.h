#pragma once
// The monitor's openers that the main window calls: the business-intelligence window and
// the dashboard.

#include "core/windows/MainCommands.h"

#include <QString>

class MainWindowLink;
class frmDashboard;
namespace ui
{
class CommandBar;
}

// Opens the business-intelligence window for a program code ("@/ZAVRO XJ" …), its list
// limited by the area condition (a fixed condition of the caller such as "SW = 3"; none when
// empty), or brings it to the front when the caller's "BI" tool shows that it is open. The
// caller is the window whose toolbar carries the "BI" tools (the main window when null).
// True when a window was shown or brought to the front.
bool Business_Intelligence(MainWindowLink *caller, const QString &programCode, const QString &documentNumber,
                           const QString &customerCode, const QString &areaCondition, const QString &year);

// Prepares and shows the dashboard: its `Tag` is the program caption; without the analytic
// right (-1) its analytic buttons are disabled. Disables the main window's "Dashboard" tools
// while it is open. The window is taken over: when it is not shown it is discarded. True
// when shown.
bool Dashboard(frmDashboard *window, MainWindowLink *main, const QString &caption, short analyticRight,
               ui::CommandBar *mainBar);

// The main-window commands of the monitor: the business intelligence and the dashboard.
QList<MainCommand> monitorCommands();
