#pragma once
// The first six special prices of each article of the BI extractions (RIFBI 11): the valid
// (real, without end date) price rows of each article numbered by end date and quantity, and
// per article and customer the price, quantity and start date of the first six, side by side.

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt11(BiRun &run);

} // namespace bi
