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
