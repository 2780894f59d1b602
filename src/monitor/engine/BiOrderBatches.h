#pragma once
// The open customer order lines against the production batches of the BI extractions
// (RIFBI 14): each open, not excluded order line with the batches of size 11 of its article
// made for the same customer, and their dimensions, material and weight; within the delivery
// dates of the window when a from-date is given.

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt14(BiRun &run);

} // namespace bi
