// The export text of amounts.
#include "core/AmountText.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"


#include <gtest/gtest.h>

namespace
{

// Compares the text ElabValDec makes of each amount with a fixed string, first under the reset
// globals and then with Iso set to US, where the separator is still a point.
TEST(AmountText, ElabValDec)
{
    resetGlobals();
    const struct {
        double amount;
        // TD04 drops the minus sign: -0.5 gives 0.50, while 0.25 stays 0.25.
        const char *tipoDoc;
        // With 0 decimals nothing is rounded away: 1234.5 keeps its half.
        short decimals;
        const char *expected;
    } cases[] = {
        {0.5, "TD01", 2, "0.50"},
        {-0.5, "TD01", 2, "-0.50"},
        {-0.5, "TD04", 2, "0.50"},
        {0, "TD01", 2, "0.00"},
        {0, "", 5, "0.00"},
        {1234.5678, "", 2, "1234.57"},
        {1234.5, "", 1, "1234.5"},
        {2.675, "", 2, "2.68"},
        {1.5, "", 6, "1.500000"},
        {1234.5, "", 3, "1234.500"},
        {-1234.005, "", 2, "-1234.01"},
        {1e-9, "", 2, "0.00"},
        {-1e-9, "", 2, "0.00"},
        {1234.5, "", 0, "1234.5"},
        {-0.25, "", 0, "-0.25"},
        {0.25, "TD04", 0, "0.25"},
        {1234567.5, "", 4, "1234567.5000"},
        {99.999, "", 2, "100.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ElabValDec(c.amount, c.tipoDoc, c.decimals), c.expected) << c.amount << " " << c.decimals;
    GLocale().Iso = QStringLiteral("US");
    EXPECT_EQ(ElabValDec(1234.5, "", 2), "1234.50");
    EXPECT_EQ(ElabValDec(-0.5, "", 2), "-0.50");
    // Iso is global, so US would otherwise reach the next test.
    resetGlobals();
}

} // namespace
