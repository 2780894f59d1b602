/*
 * Computes the prices of one row from plain values, keeping no state, and answers a zero divisor
 * before dividing by it.
 */
#include "articles/engine/RowPrices.h"

#include "core/Rounding.h"

double priceInUnit(double price, double factor, bool toBaseUnit, int decimals)
{
    if (factor == 0)
        return price;
    return ArrotDec(toBaseUnit ? price / factor : price * factor, decimals);
}

double markupOverPurchase(double netPrice, double purchasePrice, int decimals)
{
    if (purchasePrice == 0)
        return 0;
    return ArrotDec((netPrice - purchasePrice) / purchasePrice * 100, decimals);
}

RowTotals rowTotals(const RowTotalsInput &in)
{
    double unit = in.listPrice * in.currency;
    double total = unit;
    if (in.factorMode != 4 && in.discountOnTotal)
        total = unit * in.quantity;
    if (in.factorMode == 6 && in.factor != 0)
        total = unit = in.modeSixUnit;
    // The percentages act one after the other, not as a sum: 100 less 10 and then 5 gives 85.5,
    // not 85.
    const auto apply = [&](double percent, bool less) {
        unit = less ? unit - unit * percent / 100 : unit + unit * percent / 100;
        total = less ? total - total * percent / 100 : total + total * percent / 100;
    };
    apply(in.first, in.discountMode);
    apply(in.second, true);
    apply(in.third, true);
    if ((in.factorMode == 1 || in.factorMode == 4) && in.factor != 0) {
        unit *= in.factor;
        total *= in.factor;
    }
    unit = ArrotDec(unit, in.decimals);
    total = ArrotDec(total, in.decimals);
    // Here the total is still one unit's rounded price, so the quantity multiplies the rounding
    // too: 0.333 at 2 decimals times 3 gives 0.99.
    if (in.factorMode != 4 && !in.discountOnTotal)
        total = ArrotDec(total * in.quantity, in.decimals);
    return {unit, total};
}
