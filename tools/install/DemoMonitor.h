#pragma once
// The task monitor's part of an installation: the settings file of its web addresses
// (ALTRO/Monitor.ini, every entry empty: no download and no link until the installation sets
// them), written when missing; and for the demonstration company the monitor switched on
// with its tips (option TTASKS 2). The demo's alarm settings, deadlines and tip templates are
// seed rows of data/demo.

#include <QString>

namespace db
{
class Session;
}

// Writes `altroFolder`/Monitor.ini when there is none.
bool writeMonitorSettings(const QString &altroFolder);

// The demonstration company's monitor: on, with its tips.
void seedDemoMonitor(db::Session &anni);
