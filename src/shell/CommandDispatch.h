#pragma once
// The command dispatch of the main window: every click on a tool of its command bar
// `ActiveBarPrc` arrives here. The tool's name chooses the command (the first entry of the
// command table with that name); the command checks the user's right for its area, itself
// or through its opener, and calls the opener of its window. While the window is open the
// clicked tool stays disabled, so each command has at most one window; the window's unload
// enables it again.
//
// The clicked tool is disabled only once its window is shown: a refused right, a window that
// fails to open or a registry key in use leaves it enabled, since no window would ever
// enable it again. Status-bar panels ("SB…") are never disabled.

#include <QString>
#include <QStringList>

class PrincTesor;
namespace ui
{
class Tool;
}

// Runs the command of a clicked tool of the main window.
void dispatchCommand(PrincTesor &main, ui::Tool &tool);

// The names of the command table, in its order (for the tests and the documentation of
// the bar).
QStringList commandNames();

// The caption a command passes to its opener: the tool's caption, or its tooltip (which the
// translation of the command bar fills) when that is not empty and the user does not work on
// the built-in Italian texts.
QString commandCaption(const ui::Tool &tool);
