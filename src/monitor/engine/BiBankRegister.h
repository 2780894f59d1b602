#pragma once
// The bank register of the BI extractions (RIFBI 2): the accounts of the chart linked to a
// bank and the causals that move them on the settings sheet; on the register sheet one
// opening row per bank (the previous month's balance, split into debit or credit), the
// journal lines of those accounts in the year of Combo4, and a totals row.

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt2(BiRun &run);

} // namespace bi
