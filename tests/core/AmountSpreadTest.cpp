// The spread of an amount over weighted shares by the largest remainder: the shares add up to
// the rounded amount and none has the other sign.
#include "core/AmountSpread.h"
#include "core/GlobalReset.h"
#include "core/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(AmountSpread, SharesKeepTheAmountAndItsSign)
{
    resetGlobals();
    const struct {
        const char *what;
        double amount;
        QList<double> weights;
        int decimals;
        QList<double> shares;
    } cases[] = {
        {"32.5/32.5/34.5/0.5 of 1.00", 1, {32.5, 32.5, 34.5, 0.5}, 2, {0.33, 0.33, 0.34, 0}},
        {"0.01 over three equal shares", 0.01, {1, 1, 1}, 2, {0.01, 0, 0}},
        {"100 over three equal shares", 100, {1, 1, 1}, 2, {33.34, 33.33, 33.33}},
        {"the largest fraction first", 100, {33.3, 33.3, 33.4}, 0, {33, 33, 34}},
        {"a weight of 0 takes nothing", 10, {0, 1, 1}, 2, {0, 5, 5}},
        {"a negative amount: every share negative or 0", -1, {32.5, 32.5, 34.5, 0.5}, 2, {-0.33, -0.33, -0.34, 0}},
        {"the amount is rounded first", 10.005, {1, 1}, 2, {5.01, 5}},
        {"no weight: nothing is spread", 5, {0, 0}, 2, {0, 0}},
        {"three decimals", 1, {1, 1, 1}, 3, {0.334, 0.333, 0.333}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<double> got = spreadAmount(c.amount, c.weights, c.decimals);
        ASSERT_EQ(got.size(), c.shares.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got[i], c.shares[i]) << "share " << i;
    }
}

// Each share is exactly the number its rounded decimal text reads back as, at every size of
// amount up to fifteen digits: the postings compare and store them as such.
TEST(AmountSpread, EachShareIsItsOwnRoundedValue)
{
    resetGlobals();
    const QList<double> weights = {60, 40, 33.3, 0.7, 12.5};
    for (int decimals = 0; decimals <= 8; ++decimals) {
        for (double amount : {0.07, 1.0, 10.005, 123.45, 9999.99, 1234567.891, 98765432109.87, 1234567890123.45}) {
            if (amount * std::pow(10.0, decimals) >= 1e15)
                continue;
            for (double sign : {1.0, -1.0}) {
                const QList<double> got = spreadAmount(sign * amount, weights, decimals);
                for (qsizetype i = 0; i < got.size(); ++i)
                    EXPECT_EQ(got[i], ArrotDec(got[i], decimals))
                        << "amount " << sign * amount << ", " << decimals << " decimals, share " << i;
            }
        }
    }
}

} // namespace
