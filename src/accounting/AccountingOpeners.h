#pragma once
// The main-window commands of the general accounting: the chart of accounts and the
// accounting causals, from the treasury's band and from the analytic one.

#include "core/windows/MainCommands.h"

QList<MainCommand> accountingCommands();
