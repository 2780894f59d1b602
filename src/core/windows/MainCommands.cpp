/*
 * Builds tool commands whose lambdas copy their area list or window opener, because they run after
 * these functions return.
 */
#include "core/windows/MainCommands.h"

MainCommand::Areas areas(const QList<int> &list)
{
    return [list] { return list; };
}

MainCommand opens(const QString &tool, const MainCommand::Areas &rights, WindowOpener opener)
{
    return {tool, rights, [opener](MainWindowLink &, const ui::Tool &, const QString &) { return openWindow(opener); }};
}
