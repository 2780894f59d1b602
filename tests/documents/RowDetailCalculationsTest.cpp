// The arithmetic of the row windows: a row recalculated from what its detail shows (factors,
// the currency factor applied once, the pricing modes 4 and 6, a typed price), a booking of
// time or cost against a processing row, and the dimension calculator's operators.
#include "documents/engine/ProcessingBooking.h"
#include "documents/engine/RowDetailPrices.h"

#include <gtest/gtest.h>

namespace
{

RowDetailInput rowDetailOf(int mode, double quantity, double price)
{
    RowDetailInput in;
    in.mode = mode;
    in.noFatMlt = 2;
    in.quantity = quantity;
    in.unitPrice = price;
    in.amount = price * quantity;
    in.vatRate = 22;
    in.decimals = 2;
    return in;
}

} // namespace

TEST(RowDetailCalculations, RecalculationByMode)
{
    struct Case {
        const char *name;
        RowDetailInput in;
        std::optional<double> quantity;
        double price, amount, vatInclusive;
        bool clears;
        std::optional<double> purchase;
    };
    QList<Case> cases;
    // a quantity left without a change leaves price and amount as they are
    cases.append({"no change", rowDetailOf(5, 4, 25), std::nullopt, 25, 100, 122, false, std::nullopt});
    // a typed price clears the discounts and becomes the purchase price
    cases.append({"typed price", rowDetailOf(4, 4, 30), std::nullopt, 30, 120, 146.4, true, 30.0});
    {
        // the factors give the quantity, rounded with the price decimals: 1.234 x 2 x 3
        RowDetailInput in = rowDetailOf(2, 4, 10);
        in.factorsEnabled = true;
        in.factor1 = 1.234;
        in.factor2 = 2;
        in.factor3 = 3;
        cases.append({"factors", in, 7.4, 10, 74, 90.28, false, std::nullopt});
        in.noFatMlt = 3; // two factors only
        cases.append({"two factors", in, 2.47, 10, 24.7, 30.13, false, std::nullopt});
    }
    {
        // NoFatMlt 4: the amount is price x factor 1, the quantity is not derived
        RowDetailInput in = rowDetailOf(5, 4, 10);
        in.noFatMlt = 4;
        in.factorsEnabled = true;
        in.factor1 = 2.5;
        cases.append({"mode 4", in, std::nullopt, 10, 25, 30.5, false, std::nullopt});
        // NoFatMlt 6: the price is multiplied by factor 1, the quantity is not derived
        in.noFatMlt = 6;
        cases.append({"mode 6", in, std::nullopt, 25, 100, 122, false, std::nullopt});
    }
    {
        // the currency factor goes from 1 to 1.1: the price is scaled once
        RowDetailInput in = rowDetailOf(3, 4, 25);
        in.currencyFactor = 1.1;
        in.formerCurrencyFactor = 1;
        cases.append({"currency 1 to 1.1", in, std::nullopt, 27.5, 110, 134.2, false, std::nullopt});
        // and a later recalculation with the same factor does not scale it again
        RowDetailInput again = rowDetailOf(3, 4, 27.5);
        again.currencyFactor = 1.1;
        again.formerCurrencyFactor = 1.1;
        cases.append({"currency unchanged", again, std::nullopt, 27.5, 110, 134.2, false, std::nullopt});
        RowDetailInput quantity = again;
        quantity.mode = 5;
        cases.append({"quantity with a factor", quantity, std::nullopt, 27.5, 110, 134.2, false, std::nullopt});
        // from 1.1 to 2.2 the price doubles
        RowDetailInput doubled = again;
        doubled.currencyFactor = 2.2;
        cases.append({"currency 1.1 to 2.2", doubled, std::nullopt, 55, 220, 268.4, false, std::nullopt});
    }
    {
        // the VAT percentage left recomputes only the VAT-inclusive amount
        RowDetailInput in = rowDetailOf(1, 4, 25);
        in.vatRate = 10;
        cases.append({"VAT", in, std::nullopt, 25, 100, 110, false, std::nullopt});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RowDetailResult r = rowDetailTotals(c.in);
        EXPECT_EQ(r.quantity.has_value(), c.quantity.has_value());
        if (r.quantity && c.quantity) {
            EXPECT_DOUBLE_EQ(*r.quantity, *c.quantity);
        }
        EXPECT_DOUBLE_EQ(r.unitPrice, c.price);
        EXPECT_DOUBLE_EQ(r.amount, c.amount);
        EXPECT_DOUBLE_EQ(r.vatInclusive, c.vatInclusive);
        EXPECT_EQ(r.clearDiscounts, c.clears);
        EXPECT_EQ(r.purchasePrice, c.purchase);
    }
}

TEST(RowDetailCalculations, ProcessingBookings)
{
    struct Case {
        const char *name;
        ProcessingConsumption before;
        bool time, add;
        double value;
        ProcessingConsumption after;
    };
    const Case cases[] = {
        {"2 hours at 30", {1, 30}, true, true, 2, {3, 90}},
        {"an amount changes the cost once", {1, 30}, false, true, 45, {1, 75}},
        {"taking off more hours than booked leaves 0", {1, 30}, true, false, 5, {0, 0}},
        {"taking off more cost than booked leaves 0", {1, 30}, false, false, 50, {1, 0}},
        {"taking off part", {3, 90}, true, false, 1, {2, 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessingConsumption after = bookProcessing(c.before, c.time, c.add, c.value, 30);
        EXPECT_DOUBLE_EQ(after.time, c.after.time);
        EXPECT_DOUBLE_EQ(after.cost, c.after.cost);
    }
    // the warning weighs the plan shown
    EXPECT_TRUE(bookingExceedsPlan({7, 0}, true, 2, 8));
    EXPECT_FALSE(bookingExceedsPlan({6, 0}, true, 2, 8));
    EXPECT_TRUE(bookingExceedsPlan({0, 200}, false, 50, 240));
}

TEST(RowDetailCalculations, CalculatorOperators)
{
    const struct {
        const char *op;
        double a, b, result;
    } cases[] = {{"+", 2, 3, 5}, {"-", 2, 3, -1}, {"*", 2, 3, 6}, {"/", 3, 2, 1.5},
                 {"/", 3, 0, 7}, {"/", 3, -1, 7}, {"x", 2, 3, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.b));
        double result = 7;
        CalcQtaLst1(QString::fromLatin1(c.op), result, c.a, c.b);
        EXPECT_DOUBLE_EQ(result, c.result);
    }
}
