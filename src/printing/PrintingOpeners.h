#pragma once
// The main-window commands of the prints: the custom prints of either half of the program
// and the layout of the forms.

#include "core/windows/MainCommands.h"

QList<MainCommand> printingCommands();
