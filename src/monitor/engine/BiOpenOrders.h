#pragma once
// The open customer orders of the BI extractions (RIFBI 3): the lines of the orders not yet
// run, optionally only the fulfilled or the unfulfilled ones (Combo5).

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt3(BiRun &run);

} // namespace bi
