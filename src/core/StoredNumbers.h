#pragma once
// Numbers kept in text columns, as a job line's VAT rate (CODICE_IVA): written in one neutral
// form ("10.5", "22"), the same on every installation, and read from it, from the Italian form
// an earlier version wrote ("10,5") and from a number column alike.

#include <QString>
#include <QVariant>

// The number a field holds; Null, an empty text and a text that is no number count 0.
double storedNumber(const QVariant &value);
// The text a text column keeps for a number: "." before the decimals, no grouping.
QString storedNumberText(double number);
