#pragma once
// Tools and buttons whose feature is not built yet. Such a tool answers catalogue message
// 483 ("Funzione non disponibile!") through the prompt service and does nothing else, so
// that nobody is led to believe that something was done. A window declares them once, in
// its constructor; when a feature is built its tool leaves the declaration.

#include <QList>
#include <QStringList>

class QAbstractButton;
namespace ui
{
class CommandBar;
}

// The answer of a feature that is not built yet: message 483 (information, "Zavro").
void answerNotAvailable();
// Every button tool of the bar, in every band, answers 483, except "Uscita" and the tools
// named in `working`, which the window's own handler serves.
void toolsNotAvailable(ui::CommandBar *bar, const QStringList &working = {});
// These buttons answer 483.
void buttonsNotAvailable(const QList<QAbstractButton *> &buttons);
