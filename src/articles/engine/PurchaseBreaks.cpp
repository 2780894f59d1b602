/*
 * Chooses the purchase break for a quantity and decides when the supplier's reorder quantity takes
 * over.
 */
#include "articles/engine/PurchaseBreaks.h"

int purchaseBreak(const std::array<double, 3> &thresholds, double quantity)
{
    // a descending search: below the second threshold break 1 applies whatever the others say
    if (thresholds[0] == 0 || quantity < thresholds[0])
        return 1;
    for (int level = 4; level >= 2; --level) {
        // Level 2 reads index 0. With thresholds 10, 0 and 50, a quantity of 20 misses 50, skips
        // the unset 0 and gets break 2.
        const double threshold = thresholds[std::size_t(level - 2)];
        if (threshold > 0 && threshold <= quantity)
            return level;
    }
    return 1;
}

std::optional<double> supplierReorderQuantity(double supplierReorder, double articleReorder, double quantity)
{
    if (supplierReorder > 0 && supplierReorder != articleReorder && supplierReorder > quantity)
        return supplierReorder;
    return std::nullopt;
}
