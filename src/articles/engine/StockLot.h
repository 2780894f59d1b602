#pragma once
// One lot of an article in a warehouse (a row of tbSituaz<w>): its supplier, purchase price
// and currency factor, its variants, and the quantity on hand, on order and committed. The
// stock steps compare lots by price at the decimals of unit prices and by currency factor at
// six decimals, never as two raw doubles, and take a quantity within 1e-9 of 0 as none.

#include "core/GlobalOptions.h"
#include "core/Rounding.h"

#include <QVariant>
#include <cmath>

inline bool lotQuantityZero(double v)
{
    return std::abs(v) <= 1e-9;
}

inline bool lotQuantityPositive(double v)
{
    return v > 1e-9;
}

inline bool sameLotPrice(double a, double b)
{
    const int decimals = GOptions().NumDecPrz;
    return ArrotDec(a, decimals) == ArrotDec(b, decimals);
}

inline bool sameLotCurrency(double a, double b)
{
    return std::llround(a * 1e6) == std::llround(b * 1e6);
}

struct StockLot {
    qlonglong sqz = 0;
    long supplier = 0;   // CODICE_CF, 0: no supplier
    double price = 0;    // PREZZ_ACQU
    double currency = 1; // VALUTA, 1 when blank
    QVariant var, var1;  // as stored: null when blank
    double quantity = 0, ordered = 0, committed = 0;
    // the quantities as this transaction last read or wrote them: a save writes only the
    // difference, onto whatever the row holds by then (another workstation may have moved it)
    double storedQuantity = 0, storedOrdered = 0, storedCommitted = 0;

    double free() const { return quantity - committed; }
    bool empty() const { return lotQuantityZero(quantity) && lotQuantityZero(ordered) && lotQuantityZero(committed); }
};
