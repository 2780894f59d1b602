#pragma once
// Alternative codes with their variants and prices (BI extraction 10): the customers' own codes
// of the articles, one line per variant, with the price and three discounts of the price list
// chosen in Combo6, for one customer when one is given.

#include "monitor/engine/BiExtraction.h"

namespace bi
{

// The message of a run without a price list chosen.
constexpr int messageNoPriceList = 11120;

short ElabOpt10(BiRun &run);

} // namespace bi
