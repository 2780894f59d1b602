#pragma once
// Booking consumed time or cost against a processing row's plan. In time mode the value is
// hours: they add to the consumed time (`TEMPOCNS`) and, at the row's hourly cost
// (`PREZZ_SCONT`), to the consumed cost (`COSTOCNS`); in cost mode the value is an amount and
// changes the consumed cost once. Taking off more than was consumed leaves 0.

#include <QString>

struct ProcessingConsumption {
    double time = 0; // TEMPOCNS
    double cost = 0; // COSTOCNS
};

ProcessingConsumption bookProcessing(const ProcessingConsumption &before, bool timeMode, bool add, double value,
                                     double hourlyCost);

// The booking goes beyond the plan the window shows (in time mode the planned time
// `QUANTITA2`, in cost mode the planned amount `PREZZ_VEND`).
bool bookingExceedsPlan(const ProcessingConsumption &before, bool timeMode, double value, double shownPlan);

// The dimension calculator's operator: "+", "-", "*" set the result to a + b, a - b, a × b;
// "/" to a / b when b > 0; any other operator, or "/" by 0 or less, leaves it as it was.
void CalcQtaLst1(const QString &op, double &result, double a, double b);
