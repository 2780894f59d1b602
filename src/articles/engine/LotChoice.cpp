/*
 * Compares a row's quantity with a batch's free quantity, but only where the batch's variant
 * counts.
 */
#include "articles/engine/LotChoice.h"

bool batchIsShort(double rowQuantity, double batchQuantity, double batchReserved, short varSet,
                  const QString &batchVariant)
{
    const bool variantCounts = varSet > 1 && varSet != 4 && !batchVariant.trimmed().isEmpty();
    return variantCounts && rowQuantity > batchQuantity - batchReserved;
}
