#include "documents/engine/VatAmounts.h"

#include "core/Rounding.h"

double CalcScorp(double vatRate, double grossAmount)
{
    // A rate of -100 % or less has no amount without VAT.
    const double divisor = 1 + vatRate / 100;
    if (divisor <= 0)
        return 0;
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
