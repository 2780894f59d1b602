/*
 * Chooses the weights of the spread, percentages before quantities when both flags are set, and
 * leaves the rounding of the shares to spreadAmount.
 */
#include "analytics/engine/MovementSpread.h"

#include "core/AmountSpread.h"
#include "core/Rounding.h"

MovementSpread spreadMovementTotal(double total, const QList<MovementLine> &lines, bool byPercentage, bool byQuantity,
                                   int decimals)
{
    MovementSpread result;
    double quantities = 0;
    double percentages = 0;
    for (const MovementLine &line : lines) {
        quantities += line.quantity;
        percentages += line.percentage;
    }
    // Quantities adding up to 0 give no proportion to divide by; clearing the flag sends the lines
    // to the branch that keeps their amounts, unless byPercentage is set.
    if (byQuantity && quantities == 0)
        byQuantity = false;
    result.spread = !lines.isEmpty() && (byPercentage || byQuantity);
    if (!result.spread) {
        for (const MovementLine &line : lines) {
            result.amounts << line.amount;
            result.total += line.amount;
        }
        return result;
    }
    // what the spread keeps: by percentage the rounded T × Σ% / 100, by quantity T itself
    const double kept = byPercentage ? ArrotDec(total * percentages / 100, decimals) : ArrotDec(total, decimals);
    QList<double> weights;
    for (const MovementLine &line : lines)
        weights << (byPercentage ? line.percentage : line.quantity);
    result.amounts = spreadAmount(kept, weights, decimals);
    for (double amount : result.amounts)
        result.total += amount;
    // Adding doubles can leave a binary remainder, so the sum of 33.34, 33.33 and 33.33 is rounded
    // back to 100.
    result.total = ArrotDec(result.total, decimals);
    return result;
}
