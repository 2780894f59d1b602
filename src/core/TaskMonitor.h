#pragma once
// The task monitor as the routines below the windows reach it: its closing, its program and
// its opener. Its place in the main window is the window part's (core/windows/TaskMonitorPlacement.h).

#include <functional>

class MainWindowLink;

// Closes the monitor without its confirmations (its `Tag` becomes "END"); -1 when done
// (the window part closes it: core/windows/TaskMonitorPlacement.cpp).
short Tasks_Manager_Close();

// The program code of the open monitor (its `SW_SW`: 4 this program, 1 the family's main
// program) found in the window registry by its name "frmTasks"; -1 when none is open.
int openTaskMonitorProgram();

// Opens the monitor for a program code through the opener the program installed (the
// monitor's Tasks_Manager), so that a window of another subsystem (the maintenance window,
// code 1) opens it without including it; nothing while none is installed.
void openTaskMonitorFor(MainWindowLink *main, int programCode);
void setTaskMonitorOpener(std::function<void(MainWindowLink *main, int programCode)> opener);
