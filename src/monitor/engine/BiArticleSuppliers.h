#pragma once
// The article suppliers of the BI extractions (RIFBI 6): every supplier line of the articles,
// with the number of suppliers of its article, ordered by supplier name.

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt6(BiRun &run);

} // namespace bi
