// The one place that names the subsystems whose commands the main window runs: each declares
// its commands (and the openers of its windows) in its own folder.
#include "accounting/AccountingOpeners.h"
#include "analytics/AnalyticsOpeners.h"
#include "jobs/JobsOpeners.h"
#include "maintenance/MaintenanceOpeners.h"
#include "monitor/MonitorOpeners.h"
#include "printing/PrintingOpeners.h"
#include "production/ProductionOpeners.h"
#include "shell/MainWindowOpeners.h"
#include "treasury/TreasuryOpeners.h"

const QList<MainCommand> &subsystemCommands()
{
    static const QList<MainCommand> commands = accountingCommands() + treasuryCommands() + analyticsCommands() +
                                               productionCommands() + jobsCommands() + monitorCommands() +
                                               printingCommands() + maintenanceCommands() + settingsCommands();
    return commands;
}
