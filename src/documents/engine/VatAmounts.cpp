/*
 * Computes VAT on plain numbers, with no state: CalcScorp takes it out of a gross amount,
 * CalcTotIvato adds it or takes it off.
 */
#include "documents/engine/VatAmounts.h"

#include "core/Rounding.h"

#include <cmath>

double CalcScorp(double vatRate, double grossAmount)
{
    // Only the rates of the table hold VAT to take out; any other rate gives 0.
    double divisor = 0;
    for (const double rate : {22.0, 21.0, 20.0, 10.0, 5.0, 4.0})
        if (std::abs(vatRate - rate) < 1e-6)
            divisor = 1 + rate / 100;
    if (divisor == 0)
        return 0;
    // The net is rounded first and the VAT is the remainder, so both add up to the gross: 122 at
    // 22 gives 100 and 22.
    const double net = ArrotDec(grossAmount / divisor);
    return ArrotDec(grossAmount - net);
}

double CalcTotIvato(int mode, double amount, double vatRate, int decimals)
{
    double result = 0;
    if (mode == 0)
        result = amount + amount * vatRate / 100;
    else if (mode == 1)
        result = amount - amount * vatRate / 100;
    if (decimals > 0)
        result = ArrotDec(result, decimals);
    return result;
}
