#pragma once
// The spread of an amount over shares: each share rounded to the amount's decimals, by the
// largest remainder, so that the shares add up to the amount to the last decimal and none
// of them has the other sign. A share's exact part is its weight's fraction of the amount;
// the units the rounding down leaves over go one each to the shares with the largest
// fractions (the first of equal ones first).
//
// The journal's analytic split, the lines of an analytic movement and the non-deductible
// VAT of an invoice's cost rows are spread by it.

#include <QList>
#include <optional>

// `amount` rounded to `decimals` (none: the currency's `NumDec`) spread over `weights`
// (none of them negative). With no weight above 0 every share is 0.
QList<double> spreadAmount(double amount, const QList<double> &weights, std::optional<int> decimals = std::nullopt);
