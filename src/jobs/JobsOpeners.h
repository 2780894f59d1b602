#pragma once
// The jobs' opener that the main window calls.

#include "core/windows/MainCommands.h"

#include <QString>

class MainWindowLink;

// Opens the jobs window for a kind ("C" jobs, "P" quotes) and a mode (0, 1, 2, 22, 23):
// registers it ("Tremila" or "Tremilauno"), sets its `Tag` by kind and mode and its caption,
// applies the company's grid layout, binds the list of the year's jobs (restricted to a
// customer's code in mode 22 and to one job's number of `year` in mode 23, by `value`; the
// other modes take no value) and shows it; then disables the caller's tool of the mode while
// the window is open. True when shown; errors end in the error box, and a window that was
// not shown leaves neither its registry key nor a disabled tool behind.
bool ApriGestComm(const QString &kind, short mode, const QString &caption, MainWindowLink *caller, const QString &value,
                  const QString &year);

// The main-window command of the jobs: "Commesse".
QList<MainCommand> jobsCommands();
