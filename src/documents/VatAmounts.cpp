#include "documents/VatAmounts.h"

#include "core/Rounding.h"

#include <cmath>

double CalcScorp(double vatRate, double grossAmount)
{
    static constexpr double knownRates[] = {22, 21, 20, 10, 5, 4};
    for (const double rate : knownRates) {
        if (std::abs(vatRate - rate) < 1e-9) {
            const double net = ArrotDec(grossAmount / (1 + rate / 100));
            return ArrotDec(grossAmount - net);
        }
    }
    return 0;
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
