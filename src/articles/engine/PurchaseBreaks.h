#pragma once
// The purchase price break a quantity reaches on a supplier price row (tbArtForn) or on the
// article's own purchase prices: four breaks, the second to fourth from their quantity
// thresholds ACQ2B, ACQ3B and ACQ4B.

#include <array>
#include <optional>

// The break (1 to 4) for `quantity`: the highest of 4, 3, 2 whose threshold is set (above 0)
// and reached; break 1 when the second threshold is not set or not reached.
int purchaseBreak(const std::array<double, 3> &thresholds, double quantity);

// The supplier's reorder quantity replaces the typed one when it is set, differs from the
// article's own and is above the typed quantity; nothing otherwise.
std::optional<double> supplierReorderQuantity(double supplierReorder, double articleReorder, double quantity);
