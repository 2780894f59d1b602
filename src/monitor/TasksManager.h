#pragma once
// Opening the task monitor: the program's start-up opens it for this program (code 4), the
// maintenance window for the family's main program (code 1), through core's
// openTaskMonitorFor.

class MainWindowLink;

// Opens the monitor when the company's option TTasks is on and the user is not SERVICE:
// registers it as "ZeroZero", reads the company's TTASKS1, places it at the bottom right of
// the main window, binds its list to the task store, fills the company and user lists,
// removes the program's automatic tips and shows it. A monitor already open, or any other
// failure, ends in the error box with "Sect. Tasks_Manager()" and leaves nothing behind.
// `main` nullptr: the registry's main window.
void Tasks_Manager(MainWindowLink *main, int programCode);
