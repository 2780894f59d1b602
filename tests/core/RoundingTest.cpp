// The rounding rules of amounts: half away from zero on the decimal text.
#include "core/Rounding.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "platform/vb/VbError.h"


#include <gtest/gtest.h>

#include <cmath>

namespace
{

class Rounding : public ::testing::Test
{
protected:
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
};

TEST_F(Rounding, ArrotDecHalfAwayFromZeroOnDecimalText)
{
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {2.345, 2, 2.35},
        {2.344, 2, 2.34},
        {-2.345, 2, -2.35},
        {0.0000009, 2, 0},
        {-0.0000009, 6, 0},
        {0.000001, 6, 0.000001},
        {1.5, 0, 2},
        {2.49, 0, 2},
        {-1.5, 0, -2},
        {3.1, 2, 3.1},
        {1.23456785, 6, 1.234568},
        {9.995, 2, 10},
        {1.005, 2, 1.01},
        {2.675, 2, 2.68},
        {0.285, 2, 0.29},
        {-0.005, 2, -0.01},
        {12345678.125, 2, 12345678.13},
        {100, 2, 100},
        {-7, 0, -7},
        {0.1 + 0.2, 2, 0.3},     // the sum's binary noise is dropped
        {2.0000000000004, 2, 2}, // no decimals within ten places: the whole number
        {1.99999999999, 2, 2},   // rounds up at the tenth decimal already
        {0.44999999999, 1, 0.5}, // decided on the ten-decimal text 0.45
        {2.5, -1, 3},            // a negative number of decimals counts as 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(ArrotDec(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
}

// A number already of n decimals stays itself, and one half a unit further rounds away from
// zero, at every size up to fifteen digits.
TEST_F(Rounding, ArrotDecKeepsANumberOfItsDecimalsAndRoundsTheHalfAway)
{
    for (int n = 0; n <= 6; ++n) {
        const double unit = std::pow(10.0, n);
        for (double k : {1.0, 7.0, 12.0, 99.0, 150.0, 12345.0, 999999.0, 123456789.0, 98765432109.0, 999999999999.0}) {
            if (k / unit >= 1e9)
                continue;
            for (double sign : {1.0, -1.0}) {
                const double exact = sign * k / unit;
                EXPECT_EQ(ArrotDec(exact, n), exact) << exact << " at " << n;
                if (k < 1e12) {
                    const double half = sign * (k * 10 + 5) / (unit * 10);
                    EXPECT_EQ(ArrotDec(half, n), sign * (k + 1) / unit) << half << " at " << n;
                }
            }
        }
    }
}

TEST_F(Rounding, ArrotDecNullDecimalsMeansNumDec)
{
    GCurrency().NumDec = 3;
    EXPECT_EQ(ArrotDec(1.2345), 1.235);
    EXPECT_EQ(ArrotDec(QVariant(1.2345), QVariant()), QVariant(1.235));
    GCurrency().NumDec = 0;
    EXPECT_EQ(ArrotDec(2.5), 3.0);
    EXPECT_EQ(ArrotDec(QVariant(2.5), QVariant(QString())), QVariant(3.0));
}

TEST_F(Rounding, ArrotDecOnVariants)
{
    EXPECT_TRUE(ArrotDec(QVariant(), QVariant(2)).isNull());
    EXPECT_EQ(ArrotDec(QVariant(QStringLiteral("2,345")), QVariant(2)), QVariant(2.35));
    EXPECT_EQ(ArrotDec(QVariant(7), QVariant(QStringLiteral("2"))), QVariant(7.0));
    GLocale().Iso = QStringLiteral("US");
    EXPECT_EQ(ArrotDec(QVariant(QStringLiteral("2.345")), QVariant(2)), QVariant(2.35));
    try {
        ArrotDec(QVariant(QStringLiteral("abc")), QVariant(2));
        FAIL() << "no error";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), vb::errTypeMismatch);
    }
}

TEST_F(Rounding, ArrotUnita)
{
    const struct {
        double value;
        double expected;
    } cases[] = {
        {0, 0},     {2.5, 3},  {2.49, 2}, {2.4999999999999996, 3}, {1234.45, 1234}, {-2.5, -2},
        {-2.6, -3}, {-0.3, 0}, {7, 7},    {0.99999999999, 1},
    };
    GCurrency().ValutaCod = 1;
    for (const auto &c : cases)
        EXPECT_EQ(ArrotUnita(c.value), c.expected) << c.value;
    EXPECT_EQ(ArrotUnita(QVariant(2.5)), QVariant(3.0));
    EXPECT_TRUE(ArrotUnita(QVariant()).isNull());
}

TEST_F(Rounding, ArrotUnitaToThousandsForCurrency3)
{
    // Negative amounts mirror the positive ones (the rows of the second line).
    const struct {
        double value;
        double expected;
    } cases[] = {
        {1499.6, 2000},   {1499.4, 1000},   {2000, 2000},   {2500, 3000},           {2499, 2000},   {499, 0},
        {-1499.6, -2000}, {-1499.4, -1000}, {-2000, -2000}, {-2500, -3000},         {-2499, -2000}, {-499, 0},
        {0, 0},           {-1500, -2000},   {-1400, -1000}, {123456789, 123457000},
    };
    GCurrency().ValutaCod = 3;
    for (const auto &c : cases)
        EXPECT_EQ(ArrotUnita(c.value), c.expected) << c.value;
}

} // namespace
