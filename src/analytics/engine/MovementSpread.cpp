#include "analytics/engine/MovementSpread.h"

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
    double shared = 0;
    int first = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const MovementLine &line = lines[i];
        const double share = byPercentage ? ArrotDec(total * line.percentage / 100, decimals)
                                          : ArrotDec(line.quantity * (total / quantities), decimals);
        result.amounts << share;
        shared += share;
        if (first < 0 && share != 0)
            first = i;
    }
    const double kept = byPercentage ? ArrotDec(total * percentages / 100, decimals) : ArrotDec(total, decimals);
    const double residue = ArrotDec(kept - shared, decimals);
    if (first >= 0 && residue != 0)
        result.amounts[first] = ArrotDec(result.amounts[first] + residue, decimals);
    for (double amount : result.amounts)
        result.total += amount;
    result.total = ArrotDec(result.total, decimals);
    return result;
}
