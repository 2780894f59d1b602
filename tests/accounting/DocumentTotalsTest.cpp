// The placement of stamp duty and expenses into a document's per-rate table: the stamp
// joins the slot of its code unless a document discount applies, expenses take a slot of
// their own unless the document's code is theirs and among the rows (or FORZALIQ), the
// purchase columns for purchases, and a full table refused.
#include "documents/engine/DocumentTotals.h"
#include "core/GlobalCurrency.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

namespace
{

// Builds a recordset of a single record. Names and values are appended in step, so the position in
// the list ties each value to its column.
db::RecordsetPtr totalsRecord(const QList<std::pair<QString, QVariant>> &fields)
{
    QList<db::ColumnInfo> columns;
    QVariantList values;
    for (const auto &[name, value] : fields) {
        columns << db::ColumnInfo{name};
        values << value;
    }
    return db::Recordset::fromRows(columns, {values});
}

// Two sets of codes and rates, told apart by prefix. Cases with an empty kind end up with the PV
// codes, 15 for the stamp and 22 for expenses, and the case with kind Y with the PA codes, 16 and
// 10.
db::RecordsetPtr totalsLimits()
{
    return totalsRecord({{QStringLiteral("PVALQB"), 15},
                         {QStringLiteral("PVALPB"), 0.0},
                         {QStringLiteral("PVALQI"), 22},
                         {QStringLiteral("PVALPI"), 22.0},
                         {QStringLiteral("PAALQB"), 16},
                         {QStringLiteral("PAALPB"), 0.0},
                         {QStringLiteral("PAALQI"), 10},
                         {QStringLiteral("PAALPI"), 10.0}});
}

// The three arguments are the header values the placement rules are tested on. The others stay
// neutral: an exchange rate of 1, no total and null discounts.
db::RecordsetPtr totalsHeader(double sconto1, int aliqcod, int forzaliq)
{
    return totalsRecord({{QStringLiteral("SCONTO1"), sconto1},
                         {QStringLiteral("SCONTO"), QVariant()},
                         {QStringLiteral("FATTMAGG"), QVariant()},
                         {QStringLiteral("TOTXXX1"), 0.0},
                         {QStringLiteral("CAMBIO"), 1.0},
                         {QStringLiteral("ALIQCOD"), aliqcod},
                         {QStringLiteral("FORZALIQ"), forzaliq},
                         {QStringLiteral("NUMDEC"), 2}});
}

TEST(DocumentTotalsTest, StampDutyAndExpensesFindTheirSlots)
{
    // A global setting shared by the whole process, fixed here so that amounts are handled with
    // two decimals whatever ran before.
    GCurrency().NumDec = 2;
    struct Case {
        const char *name;
        double sconto1;
        int aliqcod, forzaliq;
        bool headerCodeAmongRows;
        double stamp, shipping;
        QString kind;
        // expected: stamp slot, expense slot, expenses returned, goods total, the table's codes
        int stampSlot, expenseSlot;
        double expenses, goodsTotal;
        QList<qint32> codes;
        QList<double> taxable;
    };
    // Each case starts from code 22 with 100 and code 15 with 50. A stamp of 2 joins code 15 and
    // makes 52, or takes slot 2 when there is a discount of 10. Expenses that are placed come back
    // negated and count in the goods total; those still waiting come back as 10 and leave it at 0.
    // In the purchase case slot 1 changes to code 16 and the goods total is 2 + 10 = 12.
    const Case cases[] = {
        {"stamp joins its code's slot", 0, 22, 0, true, 2, 0, QString(), 1, 0, 0, 2, {22, 15}, {100, 52}},
        {"a document discount gives the stamp a slot",
         10,
         22,
         0,
         true,
         2,
         0,
         QString(),
         2,
         0,
         0,
         2,
         {22, 15, 15},
         {100, 50, 2}},
        {"expenses wait for the document's code", 0, 22, 0, true, 0, 10, QString(), 1, 0, 10, 0, {22, 15}, {100, 50}},
        {"expenses of another code take a slot",
         0,
         10,
         0,
         true,
         0,
         10,
         QString(),
         1,
         2,
         -10,
         10,
         {22, 15, 22},
         {100, 50, 10}},
        {"FORZALIQ keeps them pending", 0, 10, -1, false, 0, 10, QString(), 1, 0, 10, 0, {22, 15}, {100, 50}},
        {"purchase columns", 0, 22, 0, true, 2, 10, QStringLiteral("Y"), 1, 2, -10, 12, {22, 16, 10}, {100, 52, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case, because the call writes into it and amounts would otherwise
        // pile up.
        VatRateTable table;
        table.code[0] = 22;
        table.rate[0] = 22;
        table.taxable[0] = 100;
        table.code[1] = 15;
        table.taxable[1] = 50;
        // The slots are read and written by the call. The stamp starts at slot 1, where code 15
        // already sits, with its flag set to match; the expenses start without a slot of their
        // own.
        int stampSlot = 1, expenseSlot = 0;
        bool stampCodeFlag = true;
        double goods = 0, expenses = 0;
        ASSERT_TRUE(CalcTotSpese(stampSlot, expenseSlot, stampCodeFlag, c.headerCodeAmongRows,
                                 totalsHeader(c.sconto1, c.aliqcod, c.forzaliq), totalsLimits(), table, 0, goods,
                                 expenses, c.stamp, 0, 0, c.shipping, 0, c.kind));
        EXPECT_EQ(stampSlot, c.stampSlot);
        EXPECT_EQ(expenseSlot, c.expenseSlot);
        EXPECT_DOUBLE_EQ(expenses, c.expenses);
        EXPECT_DOUBLE_EQ(goods, c.goodsTotal);
        // Slots past the expected lists are compared with 0, the default that value() returns, so
        // a stray write into an unused slot is caught too.
        for (int i = 0; i < VatRateTable::slotCount; ++i) {
            EXPECT_EQ(table.code[i], c.codes.value(i)) << i;
            EXPECT_DOUBLE_EQ(table.taxable[i], c.taxable.value(i)) << i;
        }
    }

    // every slot taken: the stamp duty finds none
    VatRateTable full;
    // Gives every slot a code other than 0, so none of them counts as free.
    for (int i = 0; i < VatRateTable::slotCount; ++i)
        full.code[i] = i + 1;
    int stampSlot = 0, expenseSlot = 0;
    bool stampCodeFlag = false;
    double goods = 0, expenses = 0;
    // The stamp of 2 comes in with slot 0 and its flag off, so it has to look for a place.
    EXPECT_FALSE(CalcTotSpese(stampSlot, expenseSlot, stampCodeFlag, false, totalsHeader(0, 22, 0), totalsLimits(),
                              full, 0, goods, expenses, 2, 0, 0, 0, 0, QString()));
    // The refusal comes before the stamp is added to the goods total.
    EXPECT_DOUBLE_EQ(goods, 0);
}

} // namespace
