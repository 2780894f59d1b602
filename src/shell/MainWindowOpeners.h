#pragma once
// The main window's own openers (users and configuration) and the rights check of its
// commands. The subsystems declare the openers of their windows in their own folders
// (core/MainCommands.h); the dispatch reads them all through subsystemCommands().

#include "core/RightsAreas.h"
#include "core/windows/MainCommands.h"

#include <QList>
#include <QString>

// VerifAbilUt for each area in turn; false at the first refusal (which it has shown).
bool rightsGranted(const QList<int> &areas);

// Mode 0 from "Configura", 2 from the status-bar panel "SB2" (empty caption).
bool ApriConf(short mode, const QString &caption);

// The commands of the band "Impostazioni" that open the shell's own windows.
QList<MainCommand> settingsCommands();

// Every subsystem's declared commands, the shell's own included, in one list.
const QList<MainCommand> &subsystemCommands();
