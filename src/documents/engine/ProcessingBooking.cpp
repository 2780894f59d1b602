/*
 * Plain arithmetic for booking or removing processing cost and time, and for testing a booking
 * against its plan; no state is kept.
 */
#include "documents/engine/ProcessingBooking.h"

#include <algorithm>

ProcessingConsumption bookProcessing(const ProcessingConsumption &before, bool timeMode, bool add, double value,
                                     double hourlyCost)
{
    ProcessingConsumption after = before;
    const double sign = add ? 1.0 : -1.0;
    if (timeMode) {
        // In time mode, 2 at an hourly cost of 30 adds 60 to cost and 2 to time.
        after.cost += sign * value * hourlyCost;
        after.time += sign * value;
    } else {
        after.cost += sign * value;
    }
    if (!add) {
        // Only removals are floored at zero.
        after.cost = std::max(after.cost, 0.0);
        after.time = std::max(after.time, 0.0);
    }
    return after;
}

bool bookingExceedsPlan(const ProcessingConsumption &before, bool timeMode, double value, double shownPlan)
{
    return (timeMode ? before.time : before.cost) + value > shownPlan;
}

void CalcQtaLst1(const QString &op, double &result, double a, double b)
{
    // An unknown operator, or a divisor not above 0, leaves result unchanged.
    if (op == QLatin1String("+"))
        result = a + b;
    else if (op == QLatin1String("-"))
        result = a - b;
    else if (op == QLatin1String("*"))
        result = a * b;
    else if (op == QLatin1String("/") && b > 0)
        result = a / b;
}
