#pragma once
// The customers of the BI extractions (RIFBI 5): the customers not suspended, with their note
// turned from formatted text into plain text after reading (rtfPlainText).

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt5(BiRun &run);

} // namespace bi
