// The columns of an article's price lists, and the arithmetic of a picked row's unit and
// purchase mark-up.
#include "articles/engine/PriceListColumns.h"
#include "articles/engine/RowPrices.h"

#include <QList>
#include <gtest/gtest.h>

namespace
{

// Checks the price functions with tables of cases, without a database. A typed entry becomes a
// list number through priceListNumber, and priceListColumns turns that number, with the mode and
// the side, into column names; an entry that is no list gives 0, for which all names are empty.
// The other two functions compute a price in another unit and a mark-up, both rounded to the
// decimals asked for.
TEST(PriceListColumns, EachListNamesItsColumnsByModeAndSide)
{
    struct Case {
        int list;
        bool discounts, purchase;
        PriceListColumns expected;
    };
    // The arguments follow the order of the checks below: price, first, second, third, category,
    // quantity.
    const auto c = [](const char *a, const char *b, const char *d, const char *e, const char *cat, const char *q) {
        return PriceListColumns{QString::fromLatin1(a), QString::fromLatin1(b),   QString::fromLatin1(d),
                                QString::fromLatin1(e), QString::fromLatin1(cat), QString::fromLatin1(q)};
    };
    // The sale price columns jump between lists 5 and 6 (PREZZ_VEN14, then PREZZ_VEN30), so both
    // sides of the jump are here, while the second discount runs on from SCONTO104 to SCONTO105.
    // Sale mark-ups all start from PREZZ_VEN1. List 1 has no quantity column. Purchase list 5 and
    // sale lists 0 and 11 are out of range and give empty names.
    const QList<Case> cases = {
        {1, true, false, c("PREZZ_VEN10", "SCONTO10", "SCONTO100", "SCONTO110", "CODICE_CAT", "")},
        {5, true, false, c("PREZZ_VEN14", "SCONTO14", "SCONTO104", "SCONTO114", "CODICE_CAT5", "QTALIST5")},
        {6, true, false, c("PREZZ_VEN30", "SCONTO30", "SCONTO105", "SCONTO115", "CODICE_CAT6", "QTALIST6")},
        {9, true, false, c("PREZZ_VEN33", "SCONTO33", "SCONTO108", "SCONTO118", "CODICE_CAT9", "QTALIST9")},
        {10, true, false, c("PREZZ_VEN34", "SCONTO34", "SCONTO109", "SCONTO119", "CODICE_CAT10", "QTALIST10")},
        {1, false, false, c("PREZZ_VEN1", "RICARICO1", "", "", "CODICE_CAT", "")},
        {6, false, false, c("PREZZ_VEN1", "RICARICO20", "", "", "CODICE_CAT6", "QTALIST6")},
        {10, false, false, c("PREZZ_VEN1", "RICARICO24", "", "", "CODICE_CAT10", "QTALIST10")},
        {1, true, true, c("PREZZ_LIST", "SCONTO", "SCONTO200", "SCONTO204", "CODICE_CAT", "")},
        {4, true, true, c("PREZZ_LIS4", "SCONTO4", "SCONTO203", "SCONTO207", "CODICE_CAT4", "QTALIST4")},
        {3, false, true, c("PREZZ_LIS3", "SCONTO3", "", "", "CODICE_CAT3", "QTALIST3")},
        {5, true, true, c("", "", "", "", "", "")},
        {0, true, false, c("", "", "", "", "", "")},
        {11, false, false, c("", "", "", "", "", "")},
    };
    for (const Case &k : cases) {
        const PriceListColumns got = priceListColumns(k.list, k.discounts, k.purchase);
        // A lambda, because the streamed text is evaluated only when a check fails.
        const auto where = [&] {
            return "list " + std::to_string(k.list) + (k.discounts ? " discounts" : " mark-up") +
                   (k.purchase ? " purchase" : " sale");
        };
        EXPECT_EQ(got.price, k.expected.price) << where();
        EXPECT_EQ(got.first, k.expected.first) << where();
        EXPECT_EQ(got.second, k.expected.second) << where();
        EXPECT_EQ(got.third, k.expected.third) << where();
        EXPECT_EQ(got.category, k.expected.category) << where();
        EXPECT_EQ(got.quantity, k.expected.quantity) << where();
    }
}

TEST(PriceListColumns, TheEntryZeroIsTheTenthList)
{
    // Blanks around the digit are ignored. The tenth list is entered as "0" alone: "10" has two
    // characters and gives 0, like an empty entry or a letter.
    const QList<std::pair<const char *, int>> cases = {{"1", 1}, {"9", 9},  {"0", 10}, {" 3 ", 3},
                                                       {"", 0},  {"10", 0}, {"A", 0}};
    for (const auto &[entry, list] : cases)
        EXPECT_EQ(priceListNumber(QString::fromLatin1(entry)), list) << entry;
}

TEST(RowPrices, AUnitChangeMultipliesOrDividesByTheFactor)
{
    struct Case {
        double price, factor;
        bool toBase;
        int decimals;
        double expected;
    };
    // 2.5 * 12 = 30 and back 30 / 12 = 2.5; 1 / 3 must come out rounded to 0.333. A factor of 0
    // leaves the price at 10 both ways, so nothing is divided by zero.
    for (const Case &c : {Case{2.5, 12, false, 2, 30}, Case{30, 12, true, 2, 2.5}, Case{1, 3, true, 3, 0.333},
                          Case{10, 0, false, 2, 10}, Case{10, 0, true, 2, 10}})
        EXPECT_DOUBLE_EQ(priceInUnit(c.price, c.factor, c.toBase, c.decimals), c.expected)
            << c.price << " factor " << c.factor << (c.toBase ? " to base" : " to second");
}

TEST(RowPrices, TheMarkupOverAPurchasePriceOfZeroIsZero)
{
    struct Case {
        double net, purchase;
        double expected;
    };
    // The mark-up is a percentage of the purchase price: (10 - 8) / 8 gives 25, (8 - 10) / 10
    // gives -20, and (10 - 3) / 3 is rounded to 233.33.
    for (const Case &c : {Case{10, 8, 25}, Case{8, 10, -20}, Case{10, 3, 233.33}, Case{10, 0, 0}, Case{0, 0, 0}})
        EXPECT_DOUBLE_EQ(markupOverPurchase(c.net, c.purchase, 2), c.expected) << c.net << " over " << c.purchase;
}

} // namespace
