#pragma once
// A main window's tool clicked as the dispatch runs it: the tool, added to its band of the
// stand-in main window where it is missing, runs its command among a subsystem's declared
// commands, and the work window of the asked class that it opened is found in the client area.

#include "core/MainWindowLink.h"
#include "core/windows/MainCommands.h"
#include "core/windows/WorkWindow.h"
#include "platform/widgets/CommandBar.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

// The window of class W that the tool `tool` of band `band` opened; nullptr when none was shown.
template <typename W>
W *clickMainTool(MainWindowLink &main, const QList<MainCommand> &commands, const QString &band, const QString &tool)
{
    ui::CommandBar *bar = main.commandBar();
    ui::Band &toolbar = bar->findBand(band) ? bar->Bands(band) : bar->addBand(band, ui::BandType::Toolbar);
    ui::Tool *clicked = toolbar.findTool(tool);
    if (!clicked)
        clicked = &toolbar.addTool(tool);
    for (const MainCommand &command : commands)
        if (command.tool == tool)
            command.run(main, *clicked, tool);
    QCoreApplication::processEvents();
    for (QMdiSubWindow *sub : main.clientArea()->subWindowList())
        if (auto *w = qobject_cast<W *>(sub->widget()); w && !w->unloaded())
            return w;
    return nullptr;
}
