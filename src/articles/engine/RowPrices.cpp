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
