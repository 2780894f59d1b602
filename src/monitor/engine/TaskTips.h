#pragma once
// The automatic tips of the task monitor: a window that wants to suggest something (the
// treasury availability analysis, template 20; the job editor, 53; the dashboard, 11) calls
// Tasks_Manager_Adv once per opening, at the first click on its toolbar (then it marks its
// toolbar's tag with "*" so that later clicks do not call again). The tip is a copy of the
// template row of that number, written for the user and the company while the monitor is
// open, the company's option TTasks is 2 and the user is not SERVICE; at most three tips
// exist per program, and a tip already listed is not written again. The monitor removes
// the tips when it opens.

#include "monitor/engine/TaskStore.h"

// -1 when a tip row was written, 0 otherwise. Errors end in the error box with
// "Sect. Tasks_Manager_Adv (" + the step + ")".
short Tasks_Manager_Adv(int templateNumber);
// The same for a monitor of `scope.program`, with the scope's dates; the option, the user
// and the open monitor are checked by the call above.
short Tasks_Manager_Adv(int templateNumber, const TaskScope &scope);
