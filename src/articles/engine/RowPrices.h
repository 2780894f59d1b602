#pragma once
// The arithmetic of a picked row's price fields that does not depend on the window: the price
// converted to another unit of measure, and the mark-up of a sale price over the purchase
// price. Results are rounded (ArrotDec) to the decimals given, the company's price decimals.

// The unit price after a change of unit: an article sold by its second unit holds `factor`
// base units per unit (FATTMOLTP), so the price of the second unit is the base price times
// the factor, and back to the base unit it is divided by it. A factor of 0 (not set) leaves
// the price as it is: no conversion is known.
double priceInUnit(double price, double factor, bool toBaseUnit, int decimals);

// The mark-up in percent of the net price over the purchase price: (net - purchase) /
// purchase x 100. A purchase price of 0 gives a mark-up of 0.
double markupOverPurchase(double netPrice, double purchasePrice, int decimals);

// The row's net unit price and total from its list price, currency factor, first discount
// (or mark-up), second and third discounts, quantity and multiplying factor. With GestDC the
// discounts act on the total (unit x quantity); factor mode 1 and 4 multiply by the factor,
// mode 4 prices the row as a whole (no quantity); in mode 6 the caller gives the unit price
// the factor turns the list price into (`modeSixUnit`). Both are rounded half up to
// `decimals`.
struct RowTotalsInput {
    double listPrice = 0;
    double currency = 1;
    double first = 0; // first discount, or the mark-up in mark-up mode
    double second = 0;
    double third = 0;
    bool discountMode = true;
    double quantity = 0;
    short factorMode = 0;         // NoFatMlt
    double factor = 0;            // the row's multiplying factor; 0 when not set
    bool discountOnTotal = false; // GestDC
    double modeSixUnit = 0;
    int decimals = 2;
};
struct RowTotals {
    double unit = 0;
    double total = 0;
};
RowTotals rowTotals(const RowTotalsInput &in);
