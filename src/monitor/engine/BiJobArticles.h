#pragma once
// The articles of one job (BI extraction 100): the job's article lines of the year in Combo4,
// for the job number of Text3, with the article's dimensions, material, drawing codes and
// parameter columns, and the customer's own code.

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt100(BiRun &run);

} // namespace bi
