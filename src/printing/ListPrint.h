#pragma once
// The "Stampa" tool of a list window: on the list tab (the first) the window's report runs
// through the report runner and is shown; on any other tab the user is asked message 118
// and, on Yes, the window's image is printed. Errors go to the error box.

#include "printing/StampRpt.h"

class QTabWidget;
class QWidget;

void printListOrWindow(QWidget *window, QTabWidget *tabs, const QString &reportName, const StampData &data = {});
