#include "core/AmountSpread.h"

#include "core/GlobalCurrency.h"
#include "core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numeric>

QList<double> spreadAmount(double amount, const QList<double> &weights, std::optional<int> decimals)
{
    const int places = std::max(0, decimals.value_or(GCurrency().NumDec));
    const double unit = std::pow(10.0, places);
    QList<double> shares(weights.size(), 0.0);
    double weightTotal = 0;
    for (double w : weights)
        weightTotal += std::max(0.0, w);
    const double rounded = ArrotDec(amount, places);
    if (weightTotal <= 0 || rounded == 0)
        return shares;

    // whole units of the amount's magnitude; the sign goes back on at the end
    const long long units = std::llround(std::fabs(rounded) * unit);
    QList<long long> taken(weights.size(), 0);
    QList<double> fractions(weights.size(), 0.0);
    long long given = 0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        const double exact = double(units) * std::max(0.0, weights[i]) / weightTotal;
        taken[i] = static_cast<long long>(std::floor(exact + 1e-9));
        fractions[i] = exact - double(taken[i]);
        given += taken[i];
    }
    QList<qsizetype> order(weights.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return fractions[a] > fractions[b] + 1e-12; });
    for (qsizetype k = 0; given < units && k < order.size(); ++k) {
        if (std::max(0.0, weights[order[k]]) <= 0)
            continue;
        ++taken[order[k]];
        ++given;
    }
    const double sign = rounded < 0 ? -1.0 : 1.0;
    // A share of at most fifteen digits and six decimals is already what rounding its decimal
    // text gives: the quotient of two exact numbers is the double nearest to that text.
    const bool exact = places <= 6 && units < 1'000'000'000'000'000LL;
    for (qsizetype i = 0; i < weights.size(); ++i)
        shares[i] = taken[i] == 0 ? 0.0
                    : exact       ? sign * double(taken[i]) / unit
                                  : ArrotDec(sign * double(taken[i]) / unit, places);
    return shares;
}
