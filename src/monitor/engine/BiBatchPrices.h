#pragma once
// Production batches against special prices (BI extraction 9): the unsettled batches whose
// article, quantity and customer match a customer's special price, for one customer when one
// is given, the prices still valid (Opt1) or the ended ones (Opt2).

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt9(BiRun &run);

} // namespace bi
