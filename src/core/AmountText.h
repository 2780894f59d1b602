#pragma once
// The text of an amount in export files: "." as decimal separator, no grouping, a digit
// before the separator, exactly n decimals.

#include <QString>

// The amount rounded (`ArrotDec`) and written with n decimals, 1 to 6 ("12.50" for 2);
// n = 0 (and any n outside 1 to 6) writes the amount in full, as its number text does
// ("12.5"). An amount of 0 gives "0.00". For the document type "TD04" the amount is
// written without its sign.
QString ElabValDec(double amount, const QString &tipoDoc, short decimals);
