#pragma once
// The commands of the main window's tools that open the subsystems' windows. Each subsystem
// declares its own, in its folder (`…Openers.cpp`); the main window's dispatch finds a
// command by the clicked tool's name, checks the user's rights for its areas and runs it.

#include "core/windows/WindowOpening.h"

#include <QList>
#include <QString>
#include <functional>

class MainWindowLink;
namespace ui
{
class Tool;
}

struct MainCommand {
    using Areas = std::function<QList<int>()>;
    using Run = std::function<bool(MainWindowLink &main, const ui::Tool &tool, const QString &caption)>;

    QString tool; // the name of the main window's tool
    Areas areas;  // the users' rights areas checked before it runs (none when empty)
    // Runs the command of the clicked tool with the caption the tool passes (its caption, or its tooltip for
    // translated texts); true when a window was shown that now holds the tool.
    Run run;
};

// The areas of a command: always these.
MainCommand::Areas areas(const QList<int> &list);

// A command that opens a declared window; the command's caption is not used.
MainCommand opens(const QString &tool, const MainCommand::Areas &rights, WindowOpener opener);
