#pragma once
// VAT amounts of document rows: the VAT contained in a VAT-inclusive amount, and an amount
// with its VAT added or taken off.

// The VAT contained in a VAT-inclusive amount: the amount less the amount divided by 1 plus
// the rate in percent (rounded to `NumDec` decimals), for the rates 22, 21, 20, 10, 5 and 4;
// any other rate gives 0.
double CalcScorp(double vatRate, double grossAmount);

// Mode 0: the amount plus the rate in percent of it; mode 1: the amount less it; any other
// mode gives 0. Rounded (ArrotDec) to the decimals when they are above 0.
double CalcTotIvato(int mode, double amount, double vatRate, int decimals);
