#pragma once
// The rounding rules every amount, price and quantity goes through.
//
// `ArrotDec` rounds to n decimals half away from zero, deciding on the value's decimal text
// and not on its binary form: the value is written with 15 significant digits and rounded
// at the tenth decimal (the text ".##########" gives), then that text is rounded at n
// decimals. So 2.345 (binary just below) gives 2.35, 1.005 gives 1.01, -0.005 gives -0.01;
// values below 0.000001 in magnitude give 0. The result is the double nearest to the
// rounded text, without floating-point noise.
//
// `ArrotUnita` rounds to whole units (half up: 2.5 → 3, -2.5 → -2), and for the currency
// code 3 (`ValutaCod`) further to whole thousands, half away from zero (1500 → 2000,
// -1500 → -2000): a negative amount gets the thousands of its magnitude, so that it mirrors
// the positive one (the rule for the thousands is given for non-negative amounts only).

#include <QVariant>
#include <optional>

// n decimals; no n (the Null of the callers) means the company currency's `NumDec`.
// A negative n counts as 0.
double ArrotDec(double value, std::optional<int> decimals = std::nullopt);
// The same on variants: a Null value gives Null; a text is read as a number in the
// installation's locale, and a text or value that is no number throws vb::VbError 13.
// A Null or empty number of decimals means `NumDec`.
QVariant ArrotDec(const QVariant &value, const QVariant &decimals);

double ArrotUnita(double value);
// Null gives Null; a text that is no number throws vb::VbError 13.
QVariant ArrotUnita(const QVariant &value);
