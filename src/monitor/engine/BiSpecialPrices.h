#pragma once
// The customers' special prices of the BI extractions: the open ones with the last production
// batch of their article (RIFBI 7), and all the real ones with the change of price between
// consecutive lines as formulas in M and N (RIFBI 8).

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt7_8(BiRun &run);

} // namespace bi
