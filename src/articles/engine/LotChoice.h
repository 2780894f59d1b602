#pragma once
// The choice of a stock batch for a picked row: whether the chosen batch can cover the row.

#include <QString>

// A batch is short for the row when the row's quantity is above the batch's free quantity
// (QUANTITA − IMPEGNATO) and the batch carries a first variant that counts: the variants are
// in use as batch codes (VarSet above 1 and not 4) and the batch's VAR is not blank.
bool batchIsShort(double rowQuantity, double batchQuantity, double batchReserved, short varSet,
                  const QString &batchVariant);
