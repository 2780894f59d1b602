#pragma once
// The main-window command of the maintenance: the data-repair window.

#include "core/windows/MainCommands.h"

QList<MainCommand> maintenanceCommands();
