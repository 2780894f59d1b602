// The cell rules of a job line, one row per case: the forward price calculation by pricing
// mode and options, the reverse calculation from a typed total, unit total or VAT-inclusive
// total, the factor and discount rules, and the question of an article line's quantity.

#include "jobs/engine/JobLineCells.h"

#include <QList>
#include <gtest/gtest.h>
#include <utility>

namespace
{

using namespace jobLineCell;

// Runs the job line rules on lines held in memory, with no grid or database. A table of rows goes
// through jobLineCellChanged, which takes a line that already holds the typed value and returns
// the recomputed line. Two further tests cover what the table leaves out: the confirmation asked
// before an article line's quantity changes, and the defaults taken from the header together with
// the margin. The question is a callback that gets a message number and returns the answer, so
// each test decides it without a prompt.
struct LineCellCase {
    const char *name;
    int column;
    bool discountMode;
    JobLinePricing pricing;
    // ordered, residual, delivered, purchase, percent, 2nd and 3rd discount, factor, unit
    // total, total, VAT code, VAT-inclusive total; an invalid QVariant is a Null cell
    QList<QVariant> cells;
    // Cell index and value. Only the cells listed here are compared; a row says nothing about the
    // others.
    QList<std::pair<int, double>> expected;
};

JobLinePricing lineCellPricing(short noFatMlt = 0, bool gestDC = false)
{
    JobLinePricing p;
    p.noFatMlt = noFatMlt;
    p.gestDC = gestDC;
    p.priceDecimals = 2;
    p.workingDate = QStringLiteral("150326");
    return p;
}

// Fills consecutive cells starting at `ordered`, so the list must follow the order of the column
// constants, without gaps: the fifth value lands in `percent`, the twelfth in `grossTotal`.
JobLine lineOf(const QList<QVariant> &cells)
{
    JobLine line;
    for (int i = 0; i < cells.size(); ++i)
        line.cells[size_t(ordered + i)] = cells[i];
    // Article 0 makes it a free line, whose quantity changes without a question; the article test
    // below overwrites this with 7.
    line.cells[article] = 0;
    line.valuta = 1.0;
    return line;
}

const QVariant null;

} // namespace

TEST(JobLineCells, EachChangedCellRecomputesItsLine)
{
    // Forward: 10 with 20 % is 12, times 3 pieces is 36, with 22 % VAT 43.92. Discounts follow one
    // another instead of adding up: 100 less 10 % is 90, less 5 % is 85.5. Backwards: a total of
    // 36 over 3 pieces is 12, which on 10 is a mark-up of 20; a VAT-inclusive 110 at 10 % is 100,
    // which on 80 is 25. Partly delivered lines count the residual: with 5 ordered and 3 left, a
    // total of 25 gives 8.33 a piece.
    const QList<LineCellCase> cases = {
        {"mark-up 20 % on 10, three pieces",
         percent,
         false,
         lineCellPricing(),
         {3, 3, 3, 10, 20, null, null, 1, 0, 0, QStringLiteral("22"), 0},
         {{unitTotal, 12}, {total, 36}, {grossTotal, 43.92}}},
        {"discounts 10, 5 and 0 on 100",
         purchase,
         true,
         lineCellPricing(),
         {1, 1, 1, 100, 10, 5, 0, 1, 0, 0, QStringLiteral("22"), 0},
         {{unitTotal, 85.5}, {total, 85.5}}},
        {"a Null second and third discount is not applied",
         percent,
         true,
         lineCellPricing(),
         {1, 1, 1, 100, 10, null, null, 1, 0, 0, QStringLiteral("22"), 0},
         {{unitTotal, 90}, {total, 90}}},
        {"a typed total of 36 gives back a mark-up of 20",
         total,
         false,
         lineCellPricing(),
         {3, 3, 3, 10, 0, null, null, 1, 0, 36, QStringLiteral("22"), 0},
         {{percent, 20}, {unitTotal, 12}, {grossTotal, 43.92}}},
        {"a typed total not above the cost gives no mark-up",
         total,
         false,
         lineCellPricing(),
         {3, 3, 3, 10, 15, null, null, 1, 0, 30, QStringLiteral("22"), 0},
         {{percent, 0}, {unitTotal, 10}}},
        {"a VAT-inclusive total at 10 % gives the true taxable",
         grossTotal,
         false,
         lineCellPricing(),
         {1, 1, 1, 80, 0, null, null, 1, 0, 0, QStringLiteral("10"), 110},
         {{total, 100}, {unitTotal, 100}, {percent, 25}, {grossTotal, 110}}},
        {"a VAT-inclusive total at 7 %, a rate no VAT is taken out of, is the taxable",
         grossTotal,
         false,
         lineCellPricing(),
         {1, 1, 1, 80, 0, null, null, 1, 0, 0, QStringLiteral("7"), 107},
         {{total, 107}, {unitTotal, 107}, {percent, 33.75}, {grossTotal, 107}}},
        {"a VAT-inclusive total at 22 %",
         grossTotal,
         false,
         lineCellPricing(),
         {2, 2, 2, 40, 0, null, null, 1, 0, 0, QStringLiteral("22"), 122},
         {{total, 100}, {unitTotal, 50}, {percent, 25}}},
        {"NoFatMlt 1 multiplies the net price by the factor",
         factor,
         false,
         lineCellPricing(1),
         {3, 3, 3, 10, 20, null, null, 2, 0, 0, QStringLiteral("22"), 0},
         {{unitTotal, 24}, {total, 72}}},
        {"NoFatMlt 4: the factor is the quantity of the line total",
         factor,
         false,
         lineCellPricing(4),
         {3, 3, 3, 10, 20, null, null, 2, 0, 0, QStringLiteral("22"), 0},
         {{unitTotal, 24}, {total, 24}}},
        {"NoFatMlt 6 scales the base by the factor",
         factor,
         false,
         lineCellPricing(6),
         {3, 3, 3, 10, 20, null, null, 1.5, 0, 0, QStringLiteral("22"), 0},
         {{unitTotal, 18}, {total, 54}}},
        {"NoFatMlt 6 rounds only the increment to the currency, the price to its own decimals",
         factor,
         false,
         [] {
             // Three price decimals keep the two roundings apart: the increment 0.333 x (2 - 1)
             // becomes 0.33 and the price 0.333 + 0.33 = 0.663. Rounding the increment to three
             // decimals would give 0.666, rounding the price to two 0.66.
             JobLinePricing p = lineCellPricing(6);
             p.priceDecimals = 3;
             return p;
         }(),
         {1, 1, 1, 0.333, 0, null, null, 2, 0, 0, QStringLiteral("22"), 0},
         {{unitTotal, 0.663}, {total, 0.663}}},
        {"GestDC prices the line total and divides it back",
         percent,
         false,
         lineCellPricing(0, true),
         {3, 3, 3, 10, 20, null, null, 1, 0, 0, QStringLiteral("22"), 0},
         {{total, 36}, {unitTotal, 12}}},
        {"a factor of 0 counts as 1",
         factor,
         false,
         lineCellPricing(1),
         {3, 3, 3, 10, 20, null, null, 0, 0, 0, QStringLiteral("22"), 0},
         {{factor, 1}, {unitTotal, 12}, {total, 36}}},
        {"no residual quantity: no price, VAT-inclusive total 0",
         purchase,
         false,
         lineCellPricing(),
         {3, 0, 3, 10, 20, null, null, 1, 5, 5, QStringLiteral("22"), 6.1},
         {{unitTotal, 0}, {total, 0}, {grossTotal, 0}}},
        {"partly delivered: a typed total below the residual's cost gives no mark-up",
         total,
         false,
         lineCellPricing(),
         {5, 3, 2, 10, 20, null, null, 1, 12, 25, QStringLiteral("22"), 0},
         {{percent, 0}, {unitTotal, 8.33}}},
        {"partly delivered: a typed unit total is priced on the residual",
         unitTotal,
         false,
         lineCellPricing(),
         {5, 3, 2, 10, 0, null, null, 1, 12, 0, QStringLiteral("22"), 0},
         {{percent, 20}, {total, 36}, {grossTotal, 43.92}}},
        {"a quantity typed on a free line is copied to residual and delivered",
         ordered,
         false,
         lineCellPricing(),
         {4, 1, 1, 10, 20, null, null, 1, 0, 0, QStringLiteral("22"), 0},
         {{residual, 4}, {delivered, 4}, {unitTotal, 12}, {total, 48}}},
    };
    // Shared by all rows; the loop sets only the discount mode, so the header offers no other
    // values of its own.
    JobLineHeader header;
    for (const LineCellCase &c : cases) {
        SCOPED_TRACE(c.name);
        header.discountMode = c.discountMode;
        // The second argument is the cell's value before the edit, left empty here because the
        // callback agrees to everything and nothing has to be put back.
        const JobLineChange change =
            jobLineCellChanged(c.column, QVariant(), lineOf(c.cells), header, c.pricing, [](int) { return true; });
        EXPECT_FALSE(change.restored);
        // The row without residual starts from 5, 5 and 6.1, so its expected zeros show that old
        // amounts are cleared.
        for (const auto &[cell, value] : c.expected)
            EXPECT_DOUBLE_EQ(change.line.cells[size_t(cell)].toDouble(), value) << "cell " << cell;
    }
}

TEST(JobLineCells, AnArticleLinesQuantityAsksBeforeItChanges)
{
    // The line as it stands just after typing: ordered is already 8, while residual, delivered and
    // the amounts (5 x 12 = 60, with VAT 73.2) still belong to the old quantity of 5.
    JobLine line = lineOf({8, 5, 5, 10, 20, null, null, 1, 12, 60, QStringLiteral("22"), 73.2});
    line.cells[article] = 7;
    const JobLineHeader header;
    // The question depends on the old quantity: changing 5 asks message 76, while a first
    // quantity, typed over 0, returns 0 for no question.
    EXPECT_EQ(jobLineCellQuestion(ordered, 5, line), 76);
    EXPECT_EQ(jobLineCellQuestion(ordered, 0, line), 0);

    // Collecting the numbers shows that the question is put exactly once.
    QList<int> asked;
    const JobLineChange no = jobLineCellChanged(ordered, 5, line, header, lineCellPricing(), [&](int m) {
        asked << m;
        return false;
    });
    EXPECT_EQ(asked, QList<int>{76});
    EXPECT_TRUE(no.restored);
    // A refusal puts the old value back and skips the calculation, so the total is still 60.
    EXPECT_EQ(no.line.cells[ordered].toDouble(), 5);
    EXPECT_EQ(no.line.cells[residual].toDouble(), 5);
    EXPECT_EQ(no.line.cells[total].toDouble(), 60);

    const JobLineChange yes = jobLineCellChanged(ordered, 5, line, header, lineCellPricing(), [](int) { return true; });
    EXPECT_FALSE(yes.restored);
    // Once confirmed, the new quantity reaches residual and delivered before pricing, hence 8 x 12
    // = 96.
    EXPECT_EQ(yes.line.cells[residual].toDouble(), 8);
    EXPECT_EQ(yes.line.cells[delivered].toDouble(), 8);
    EXPECT_DOUBLE_EQ(yes.line.cells[total].toDouble(), 96);
}

TEST(JobLineCells, EmptyCellsTakeTheHeadersDefaultsAndTheMarginIsKept)
{
    JobLine line;
    line.cells[description] = QString(60, u'x');
    JobLineHeader header;
    header.vatRate = 22.0;
    header.vatClass = 1;
    header.nonDeductible = 0.0;
    header.date = QStringLiteral("020326");
    header.delivery = QStringLiteral("300426");
    const JobLineChange change =
        jobLineCellChanged(description, QVariant(), line, header, lineCellPricing(), [](int) { return true; });
    // The 60 characters put in above are cut to 50.
    EXPECT_EQ(change.line.cells[description].toString().size(), 50);
    // The header's numeric rate 22.0 is written as the text "22", without decimals.
    EXPECT_EQ(change.line.cells[vatCode].toString(), QStringLiteral("22"));
    EXPECT_EQ(change.line.cells[vatClass].toInt(), 1);
    EXPECT_EQ(change.line.cells[delivery].toString(), QStringLiteral("300426"));
    EXPECT_EQ(change.line.cells[ordered].toDouble(), 0);
    EXPECT_TRUE(change.line.cells[discount2].isNull()); // no second discount until one is typed
    EXPECT_TRUE(change.line.cells[factor].isNull());

    const JobLine priced = lineOf({3, 3, 3, 10, 20, null, null, 1, 12, 36, QStringLiteral("22"), 43.92});
    // The margin covers the whole line: (12 - 10) x 3 pieces = 6.
    EXPECT_EQ(jobLineMargin(percent, priced, lineCellPricing()), std::optional<double>(6));
    EXPECT_EQ(jobLineMargin(description, priced, lineCellPricing()), std::nullopt);
    // The same line and column give no margin under NoFatMlt 4.
    EXPECT_EQ(jobLineMargin(percent, priced, lineCellPricing(4)), std::nullopt);
}
