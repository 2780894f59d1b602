// The picker's quantity checks and the choices of a sale row's price, as tables of cases.
#include "articles/engine/LotChoice.h"
#include "articles/engine/PurchaseBreaks.h"
#include "articles/engine/QuantityChecks.h"
#include "articles/engine/RowPrices.h"
#include "articles/engine/SalePricing.h"

#include <gtest/gtest.h>

namespace
{

TEST(PickerQuantityChecks, WarnOnPackReorderMinimumAndFreeStockWithoutRefusing)
{
    struct Case {
        const char *name;
        QuantityCheckInput in;
        QList<int> yes; // messages answered Yes; the others are answered No
        QList<int> asked;
        double quantity;
        bool beyond;
        QuantityStop stop;
        // The amount held against the stock, which can differ from the row's quantity: two boxes
        // of twelve check 24, and 9 with a tare of 1 checks 8.
        double checked;
    };
    QuantityCheckInput sale;
    sale.available = 100;
    QuantityCheckInput stock = sale;
    stock.available = 10;
    // 10 available less a minimum stock of 2 leaves 8 free: a checked quantity of 8 passes in
    // silence and 9 asks message 744.
    stock.minimumStock = 2;
    QuantityCheckInput quiet = stock;
    quiet.minimumStock = 0;
    // A quiet shortage puts no question but still marks the row as beyond the stock.
    quiet.quietShortage = true;
    QuantityCheckInput load = stock;
    load.loadSide = true;
    QuantityCheckInput pack = sale;
    pack.pack = 6;
    // Built on the load side because the reorder quantity counts there; the same 20 on a plain
    // sale leaves a quantity of 5 alone.
    QuantityCheckInput reorder = load;
    reorder.reorder = 20;
    QuantityCheckInput minimum = sale;
    minimum.minimumInvoiceable = 5;
    // The quantity counts boxes here, so 2 is checked as 2 × 12 = 24 against the 20 available,
    // while the row keeps 2.
    QuantityCheckInput boxes = sale;
    boxes.available = 20;
    boxes.secondUnit = true;
    boxes.factor = 12;
    QuantityCheckInput pieces = boxes;
    // The factor of 12 is still set, but without the second unit it is not applied: 2 pieces are
    // checked as 2.
    pieces.secondUnit = false;
    QuantityCheckInput tare = stock;
    tare.tare = 1;
    const QList<Case> cases = {
        {"zero is one", sale, {}, {}, 1, false, QuantityStop::None, 1},
        {"shortage asked, yes",
         [&] {
             // 9 of 10 would leave 1, under the minimum stock of 2. The Yes keeps the quantity and
             // sets the beyond-stock mark.
             auto i = stock;
             i.quantity = 9;
             return i;
         }(),
         {744},
         {744},
         9,
         true,
         QuantityStop::None,
         9},
        {"shortage asked, no",
         [&] {
             // The No stops the row as refused. The quantity stays 9 and the beyond-stock mark
             // stays off, since nobody accepted the shortage.
             auto i = stock;
             i.quantity = 9;
             return i;
         }(),
         {},
         {744},
         9,
         false,
         QuantityStop::Refused,
         9},
        {"quiet shortage",
         [&] {
             auto i = quiet;
             i.quantity = 11;
             return i;
         }(),
         {},
         {},
         11,
         true,
         QuantityStop::None,
         11},
        {"load never asked",
         [&] {
             // 50 against 10 available is no shortage on the load side: no question and no mark.
             auto i = load;
             i.quantity = 50;
             return i;
         }(),
         {},
         {},
         50,
         false,
         QuantityStop::None,
         50},
        {"pack no",
         [&] {
             // 10 is not a multiple of 6, so message 244 is asked; the No takes the quantity down
             // to one whole pack, 6.
             auto i = pack;
             i.quantity = 10;
             return i;
         }(),
         {},
         {244},
         6,
         false,
         QuantityStop::None,
         6},
        {"pack whole",
         [&] {
             auto i = pack;
             i.quantity = 12;
             return i;
         }(),
         {},
         {},
         12,
         false,
         QuantityStop::None,
         12},
        {"pack yes skips the minimum",
         [&] {
             // 4 fails both the pack of 6 and the minimum of 5. The Yes to the pack question
             // settles the quantity, so it stays 4 and is not raised to 5.
             auto i = pack;
             i.quantity = 4;
             i.minimumInvoiceable = 5;
             return i;
         }(),
         {244},
         {244},
         4,
         false,
         QuantityStop::None,
         4},
        {"reorder no",
         [&] {
             // 5 is under the reorder quantity of 20; here the No raises it to 20, and the Yes of
             // the next case keeps 5.
             auto i = reorder;
             i.quantity = 5;
             return i;
         }(),
         {},
         {245},
         20,
         false,
         QuantityStop::None,
         20},
        {"reorder yes",
         [&] {
             auto i = reorder;
             i.quantity = 5;
             return i;
         }(),
         {245},
         {245},
         5,
         false,
         QuantityStop::None,
         5},
        {"reorder only on the load side",
         [&] {
             auto i = sale;
             i.reorder = 20;
             i.quantity = 5;
             return i;
         }(),
         {},
         {},
         5,
         false,
         QuantityStop::None,
         5},
        {"minimum invoiceable",
         [&] {
             // The minimum raises 2 to 5 without a question and reports it through the stop value.
             auto i = minimum;
             i.quantity = 2;
             return i;
         }(),
         {},
         {},
         5,
         false,
         QuantityStop::MinimumRaised,
         0},
        {"minimum off in dimension modes",
         [&] {
             auto i = minimum;
             i.quantity = 2;
             i.checkMinimumInvoiceable = false;
             return i;
         }(),
         {},
         {},
         2,
         false,
         QuantityStop::None,
         2},
        {"two boxes of twelve against twenty",
         [&] {
             auto i = boxes;
             i.quantity = 2;
             return i;
         }(),
         {744},
         {744},
         2,
         true,
         QuantityStop::None,
         24},
        {"two pieces of a boxed article",
         [&] {
             auto i = pieces;
             i.quantity = 2;
             return i;
         }(),
         {},
         {},
         2,
         false,
         QuantityStop::None,
         2},
        {"tare off the stock check",
         [&] {
             // 9 less the tare of 1 is 8, just what is free, so nothing is asked; without the tare
             // the same 9 asks 744.
             auto i = tare;
             i.quantity = 9;
             return i;
         }(),
         {},
         {},
         9,
         false,
         QuantityStop::None,
         8},
    };
    for (const Case &c : cases) {
        QList<int> asked;
        // The callback stands for the user: it records each message before answering, so the
        // comparison below covers the order and the number of the questions as well as which ones
        // came.
        const QuantityCheckResult r = checkQuantity(c.in, [&](int message) {
            asked << message;
            return c.yes.contains(message);
        });
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_DOUBLE_EQ(r.quantity, c.quantity) << c.name;
        EXPECT_EQ(r.beyondStock, c.beyond) << c.name;
        EXPECT_EQ(r.stop, c.stop) << c.name;
        // A raised minimum ends with no checked amount to compare, so the 0 in that case is not
        // tested.
        if (c.stop != QuantityStop::MinimumRaised) {
            EXPECT_DOUBLE_EQ(r.checked, c.checked) << c.name;
        }
    }
}

TEST(PickerSalePricing, TheListNumberFollowsTheDocumentAndTheQuantityBreaks)
{
    struct Case {
        const char *name;
        // No value gives list 1 and 0 gives list 10, both leaving the breaks aside even though 12
        // reaches the one at 10. A number such as 12 is no list and gives no result.
        std::optional<int> documentList;
        // Indexed by list number: the entry at index 2 is the quantity from which list 2 applies.
        // An entry of 0 is no break.
        std::array<double, 11> breaks;
        double quantity;
        // When set, the answer is list 1, whatever the document's list and the breaks say.
        bool singleList;
        std::optional<int> list;
    };
    const std::array<double, 11> none{};
    const std::array<double, 11> list2at10{0, 0, 10};
    // Lists 2, 3 and 4 start at 10, 50 and 100: 60 reaches the first two and takes list 3, 150
    // takes list 4.
    const std::array<double, 11> three{0, 0, 10, 50, 100};
    const QList<Case> cases = {
        {"null list", std::nullopt, list2at10, 12, false, 1},
        {"caller 9", 3, list2at10, 12, true, 1},
        {"break wins over the document", 3, list2at10, 12, false, 2},
        {"below the break", 3, list2at10, 5, false, 3},
        {"list 0 is the tenth", 0, list2at10, 12, false, 10},
        {"no breaks", 5, none, 500, false, 5},
        {"three breaks, second reached", 1, three, 60, false, 3},
        {"three breaks, all reached", 1, three, 150, false, 4},
        {"three breaks, first only", 1, three, 12, false, 2},
        {"not a list", 12, none, 1, false, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(saleListNumber(c.documentList, c.breaks, c.quantity, c.singleList), c.list) << c.name;
}

TEST(PickerSalePricing, TheCustomerLineWalkTakesTheBreakAndNeverAnExpiredLine)
{
    const QDate doc(2026, 3, 15);
    const QDate from(2026, 1, 1);
    // The fields are the first day, the last day (empty for an open end) and the quantity from
    // which the line applies. The result is an index into the list, so 0 is a line found and no
    // value means none.
    const QList<CustomerPriceLine> baseAndBreak = {{from, {}, 0.0}, {from, {}, 10.0}};
    EXPECT_EQ(customerPriceLine(baseAndBreak, 12, doc), 1);
    EXPECT_EQ(customerPriceLine(baseAndBreak, 5, doc), 0);
    const QList<CustomerPriceLine> nullBase = {{from, {}, std::nullopt}, {from, {}, 10.0}};
    EXPECT_EQ(customerPriceLine(nullBase, 12, doc), 0);
    EXPECT_EQ(customerPriceLine(nullBase, 5, doc), 0);
    const QList<CustomerPriceLine> expiredOnly = {{from, QDate(2026, 2, 28), std::nullopt}};
    EXPECT_EQ(customerPriceLine(expiredOnly, 5, doc), std::nullopt);
    const QList<CustomerPriceLine> expiredFirst = {{from, QDate(2026, 2, 28), 5.0}, {QDate(2026, 3, 1), {}, 0.0}};
    EXPECT_EQ(customerPriceLine(expiredFirst, 12, doc), 1);
    const QList<CustomerPriceLine> future = {{QDate(2026, 4, 1), {}, std::nullopt}};
    EXPECT_EQ(customerPriceLine(future, 5, doc), std::nullopt);
    // The last day is included: a line ending on the document's own date still holds.
    const QList<CustomerPriceLine> endsToday = {{from, doc, std::nullopt}};
    EXPECT_EQ(customerPriceLine(endsToday, 5, doc), 0);
}

TEST(PickerSalePricing, TheSupplierPriceFollowsTheBreaksTheQuantityReaches)
{
    // A base price, then three thresholds with the price of each. The third threshold is 0 and so
    // is never reached, and 60 stops at 0.95.
    const SupplierPriceRow row{1.20, {10, 50, 0}, {1.10, 0.95, 0}};
    struct Case {
        double quantity;
        std::optional<double> price;
    };
    for (const Case &c : QList<Case>{{5, 1.20}, {10, 1.10}, {49, 1.10}, {60, 0.95}})
        EXPECT_EQ(supplierBreakPrice(row, c.quantity), c.price) << c.quantity;
    EXPECT_EQ(supplierBreakPrice(SupplierPriceRow{0, {}, {}}, 5), std::nullopt);
    // The break at 10 is reached but has no price; the result is empty and does not fall back to
    // the base price of 1.2.
    EXPECT_EQ(supplierBreakPrice(SupplierPriceRow{1.2, {10, 0, 0}, {0, 0, 0}}, 20), std::nullopt);
}

} // namespace

namespace
{

TEST(PickerRowTotals, DiscountsMarkUpFactorsAndDiscountsOnTheTotal)
{
    struct Case {
        const char *name;
        RowTotalsInput in;
        double unit, total;
    };
    // The second discount works on what the first leaves: 100 less 10 % is 90, less 5 % is 85.50,
    // and three of them make 256.50. A single 15 % would give 85.
    RowTotalsInput base;
    base.listPrice = 100;
    base.first = 10;
    base.second = 5;
    base.quantity = 3;
    // Changes a copy, so a case differs from the base just by the fields it sets and cannot affect
    // the others.
    const auto with = [&](auto change) {
        RowTotalsInput i = base;
        change(i);
        return i;
    };
    const QList<Case> cases = {
        {"cascaded discounts", base, 85.50, 256.50},
        {"mark-up", with([](RowTotalsInput &i) {
             i.listPrice = 80;
             i.first = 25;
             i.second = 0;
             // Out of discount mode the percentage is added: 80 plus 25 % is 100.
             i.discountMode = false;
         }),
         100.00, 300.00},
        {"factor mode 1", with([](RowTotalsInput &i) {
             i.factorMode = 1;
             i.factor = 2;
         }),
         171.00, 513.00},
        {"factor mode 4 prices the whole row", with([](RowTotalsInput &i) {
             // The total equals the unit price of 171: the quantity of 3 does not multiply it, as
             // it does in mode 1, where the total is 513.
             i.factorMode = 4;
             i.factor = 2;
         }),
         171.00, 171.00},
        {"factor mode 6", with([](RowTotalsInput &i) {
             i.factorMode = 6;
             i.factor = 2;
             i.modeSixUnit = 200;
         }),
         171.00, 513.00},
        {"discounts on the total", with([](RowTotalsInput &i) {
             i.listPrice = 33.33;
             i.second = 0;
             i.first = 0;
             i.discountOnTotal = true;
         }),
         33.33, 99.99},
        {"caller 60 decimals", with([](RowTotalsInput &i) {
             i.listPrice = 10.005;
             i.first = 0;
             i.second = 0;
             i.quantity = 1;
             // With no decimals 10.005 is rounded to 10 in both the unit price and the total.
             i.decimals = 0;
         }),
         10, 10},
    };
    for (const Case &c : cases) {
        const RowTotals r = rowTotals(c.in);
        EXPECT_NEAR(r.unit, c.unit, 1e-9) << c.name;
        EXPECT_NEAR(r.total, c.total, 1e-9) << c.name;
    }
}

TEST(PickerPurchasePricing, TheHighestBreakReachedPricesTheLoadRow)
{
    struct Case {
        // The quantities that open breaks 2, 3 and 4; break 1 needs none. A threshold counts once
        // it is equalled, so 50 gives 3 and 49 gives 2. A 0 in the middle is skipped: {10, 0, 100}
        // at 150 still gives 4.
        std::array<double, 3> thresholds;
        double quantity;
        int level;
    };
    const QList<Case> cases{
        {{10, 50, 0}, 60, 3},    {{10, 50, 0}, 50, 3},   {{10, 50, 0}, 49, 2},   {{10, 50, 0}, 10, 2},
        {{10, 50, 0}, 5, 1},     {{0, 50, 100}, 200, 1}, // no second break: break 1 whatever the others
        {{10, 50, 100}, 100, 4}, {{10, 0, 100}, 60, 2},  {{10, 0, 100}, 150, 4}, {{0, 0, 0}, 1, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(purchaseBreak(c.thresholds, c.quantity), c.level)
            << c.thresholds[0] << "/" << c.thresholds[1] << "/" << c.thresholds[2] << " at " << c.quantity;
}

TEST(PickerPurchasePricing, TheSuppliersReorderQuantityRaisesASmallerOne)
{
    // The arguments are the supplier's reorder quantity, the article's own and the row's quantity.
    // A result comes back when the row must be raised; no value leaves it as it is.
    EXPECT_EQ(supplierReorderQuantity(100, 50, 20), std::optional<double>(100));
    EXPECT_EQ(supplierReorderQuantity(100, 100, 20), std::nullopt) << "the article's own";
    EXPECT_EQ(supplierReorderQuantity(100, 50, 120), std::nullopt) << "already above";
    EXPECT_EQ(supplierReorderQuantity(0, 50, 20), std::nullopt);
}

TEST(PickerBatchChoice, ABatchIsShortOnlyWhenItsVariantCounts)
{
    // The fourth argument decides whether the variant is a batch code: with the same quantities 2
    // and 5 report a shortage, 1 and 4 do not.
    EXPECT_TRUE(batchIsShort(10, 8, 2, 2, QStringLiteral("L1")));
    EXPECT_FALSE(batchIsShort(6, 8, 2, 2, QStringLiteral("L1")));
    // A variant of blanks counts as none, so the same 10 against 8 is not short.
    EXPECT_FALSE(batchIsShort(10, 8, 2, 2, QStringLiteral("  "))) << "no variant";
    EXPECT_FALSE(batchIsShort(10, 8, 2, 4, QStringLiteral("L1"))) << "variants not batch codes";
    EXPECT_FALSE(batchIsShort(10, 8, 2, 1, QStringLiteral("L1")));
    EXPECT_TRUE(batchIsShort(10, 8, 2, 5, QStringLiteral("L1")));
}

} // namespace
