#pragma once
// The analytical accounting's opener that the main window calls: the analytic analyses.

#include "core/windows/MainCommands.h"

#include <QString>

class MainWindowLink;
class frmAAnalisi;

// Prepares the analyses window for a mode ("Analisi Movimenti", "Analisi Bilanci" or
// "Analisi Budget"): its `Tag`, its registry key ("Seimiladue", "Seimilatre",
// "Seimilaquatt"), caption, report variants and period of the two-digit `year`; shows it and
// disables the main-window tool of the mode. `flag` other than -1 disables its preview and
// print. The window is taken over: when it is not shown it is discarded. True when shown.
bool ApriAnalisiAna(frmAAnalisi *window, MainWindowLink *caller, const QString &mode, short flag, const QString &year);

// The business-intelligence window of the program code, its list limited by the area
// condition: the monitor's window, opened by key. True when shown or brought to the front.
bool analyticBusinessIntelligence(const QString &programCode, const QString &areaCondition);

// The main-window commands of the analytical accounting: its settings, movements, budget and
// contracts windows and the analyses in their three modes.
QList<MainCommand> analyticsCommands();
