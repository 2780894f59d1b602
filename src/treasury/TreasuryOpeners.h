#pragma once
// The treasury's openers that the main window calls: the bank movements and the four
// treasury analyses.

#include "core/windows/MainCommands.h"

#include <QString>

class MainWindowLink;
class TreasuryAnalysisWindow;

// Opens the bank movements window: registers it as "Settemila", sets its `Tag` ("Movimenti
// Bancari" in modes 0 and 2, "Spunta Movimenti Bancari" in mode 1) and its caption (the
// caption, "  '" and AnnoTab), fills its year list, binds the company's bank accounts and the
// year's movements, and shows it. Mode 0 list, 1 tick list, 2 list followed by the forecast
// rebuild. With rights 0 (the main window) it disables "Movimenti Tesoreria" and "Spunta
// Movimenti" (and in modes 0 and 2 "Importa Flussi ...") while the window is open; not
// editable hides the detail tab. True when the window was shown; errors end in the error box.
bool ApriMovBanc(short rights, short mode, MainWindowLink *main, const QString &caption, bool editable);

// Opens a treasury analysis window: registers it under the key (none when empty), sets its
// `Tag` and its caption (catalogue message 1488, 1487, 1489 or 1490 by `Tag`), fills its year
// lists (only `year` when above 0) and month lists, binds the user's rows of its work table
// (and, for the availability, the bank accounts), shows it and disables the main-window tool
// of the same analysis. Without the right to the treasury analyses (area 3, checked here too,
// since the dashboard calls it directly) nothing is shown (message 140). `runAllowed` other than -1 disables its
// "Elabora". The window is taken over: when it is not shown it is discarded. True when shown.
bool ApriAnalisiTes(TreasuryAnalysisWindow *window, const QString &key, const QString &tag, MainWindowLink *main,
                    short runAllowed, int year);

// The main-window commands of the treasury: its settings windows, the contracts, the bank
// movements in their three modes and the four analyses.
QList<MainCommand> treasuryCommands();
