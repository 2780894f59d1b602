#pragma once
// The main-window commands of the production: the work centres and the operators.

#include "core/windows/MainCommands.h"

QList<MainCommand> productionCommands();
