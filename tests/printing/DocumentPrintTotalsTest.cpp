// The VAT summary and totals of a printed document, on in-memory headers and rows.
#include "printing/engine/DocumentPrintTotals.h"

#include <gtest/gtest.h>

namespace
{

using Values = QList<std::pair<QString, QVariant>>;

// Builds a recordset from records given as name and value pairs. The columns are the union of all
// names in order of first appearance, so records may carry different fields; a field that a record
// lacks is null in its row. The totals below are computed from such sets, without a database.
db::RecordsetPtr recordsOf(const QList<Values> &records)
{
    QList<db::ColumnInfo> columns;
    QStringList names;
    for (const Values &r : records)
        for (const auto &[name, value] : r)
            if (!names.contains(name)) {
                names << name;
                columns << db::ColumnInfo{name};
            }
    QList<QVariantList> rows;
    for (const Values &r : records) {
        QVariantList row;
        for (const QString &name : names) {
            // Starts out null and is overwritten by each match, so a name given twice in one
            // record takes its last value.
            QVariant v;
            for (const auto &[n, value] : r)
                if (n == name)
                    v = value;
            row << v;
        }
        rows << row;
    }
    auto rs = db::Recordset::fromRows(columns, rows);
    // The set is handed over standing on its first record, because the header and the limits are
    // read from the current one.
    rs->MoveFirst();
    return rs;
}

// A goods row of the given amount at a VAT code and rate (the rate as the job rows keep it,
// as text).
Values goods(double amount, int code, const QString &rate)
{
    // The order of the pairs matters: a test below turns a goods row into another type by writing
    // to index 4, which is TIPO.
    return {{QStringLiteral("PREZZ_VEND"), amount},
            {QStringLiteral("ALIQCOD"), code},
            {QStringLiteral("CODICE_IVA"), rate},
            {QStringLiteral("ESCL"), 0},
            {QStringLiteral("TIPO"), QStringLiteral("A")}};
}

// Stamp duty at code 15 (0 %), expenses at code 22 (22 %).
db::RecordsetPtr limits()
{
    // Both groups of columns hold the same codes and rates, so these tests do not tell which group
    // a letter reads.
    return recordsOf({{{QStringLiteral("PVALQB"), 15},
                       {QStringLiteral("PVALPB"), 0.0},
                       {QStringLiteral("PVALQI"), 22},
                       {QStringLiteral("PVALPI"), 22.0},
                       {QStringLiteral("PAALQB"), 15},
                       {QStringLiteral("PAALPB"), 0.0},
                       {QStringLiteral("PAALQI"), 22},
                       {QStringLiteral("PAALPI"), 22.0}}});
}

DocumentPrintTotalsSettings settings()
{
    DocumentPrintTotalsSettings s;
    // Maps VAT codes to the labels printed in the summary. Codes that tests use without an entry
    // here, such as 1 to 9, are checked for their count and not for a label.
    s.vatTypes = {{22, QStringLiteral("I22")},
                  {10, QStringLiteral("I10")},
                  {4, QStringLiteral("I4")},
                  {15, QStringLiteral("ES15")},
                  {41, QStringLiteral("NI41")}};
    s.defaultVatCode = 22;
    return s;
}

// Runs the computation for one letter with the fixed limits and settings, so that a test states
// just its header fields and rows.
DocumentPrintTotals totalsOf(const QString &letter, const Values &header, const QList<Values> &rows)
{
    Values h = header;
    // Two decimals for every test; the expected VAT amounts are rounded to this.
    h << std::pair{QStringLiteral("NUMDEC"), QVariant(2)};
    return computeDocumentPrintTotals(letter, recordsOf({h}), recordsOf(rows), limits(), settings());
}

} // namespace

TEST(DocumentPrintTotals, ThreeRatesAndAZeroRateRowEachTakeTheirSlotInRowOrder)
{
    // The first and last rows share code 22, so five rows fill four slots: 100 + 23.45 = 123.45 in
    // the first. Its VAT is 27.159, rounded to 27.16. Code 41 takes a slot although its rate is 0.
    const auto t = totalsOf(QStringLiteral("C"), {{QStringLiteral("ALIQCOD"), 22}},
                            {goods(100, 22, QStringLiteral("22")), goods(200, 10, QStringLiteral("10")),
                             goods(300, 4, QStringLiteral("4")), goods(50, 41, QStringLiteral("0")),
                             goods(23.45, 22, QStringLiteral("22"))});
    ASSERT_FALSE(t.tooManyRates);
    ASSERT_EQ(t.usedSlots, 4);
    const QList<double> taxable{123.45, 200, 300, 50}, rate{22, 10, 4, 0}, vat{27.16, 20, 12, 0};
    const QStringList types{QStringLiteral("I22"), QStringLiteral("I10"), QStringLiteral("I4"), QStringLiteral("NI41")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(t.table.taxable[i], taxable[i]) << i;
        EXPECT_DOUBLE_EQ(t.table.rate[i], rate[i]) << i;
        EXPECT_DOUBLE_EQ(t.vat[i], vat[i]) << i;
        EXPECT_EQ(documentPrintTotal(QStringLiteral("XIvaTesto"), t, nullptr, i).toString(), types[i]);
        EXPECT_DOUBLE_EQ(documentPrintTotal(QStringLiteral("XIvaValore"), t, nullptr, i).toDouble(), vat[i]);
    }
    EXPECT_DOUBLE_EQ(t.taxableTotal, 673.45);
    EXPECT_DOUBLE_EQ(t.vatTotal, 59.16);
    // The printed total is the sum of the two totals: 673.45 + 59.16 = 732.61.
    EXPECT_DOUBLE_EQ(documentPrintTotal(QStringLiteral("XTotale"), t, nullptr).toDouble(), 732.61);
    // Index 4 lies just past the four used slots and gives an invalid value, not a zero.
    EXPECT_FALSE(documentPrintTotal(QStringLiteral("XIva"), t, nullptr, 4).isValid());
}

TEST(DocumentPrintTotals, ATenthVatCodeRefusesTheSummary)
{
    QList<Values> rows;
    // All nine rows have the same rate of 10, so nine slots are needed because the codes differ;
    // rows are grouped by code and not by rate alone.
    for (int code = 1; code <= 9; ++code)
        rows << goods(10, code, QStringLiteral("10"));
    EXPECT_FALSE(totalsOf(QStringLiteral("F"), {}, rows).tooManyRates);
    rows << goods(10, 10, QStringLiteral("10"));
    EXPECT_TRUE(totalsOf(QStringLiteral("F"), {}, rows).tooManyRates);
    // rows excluded from the totals or without amount bring no code
    rows.last() = goods(0, 10, QStringLiteral("10"));
    // The tenth row is still there, but with amount 0 it claims no slot, and nine codes fit.
    EXPECT_FALSE(totalsOf(QStringLiteral("F"), {}, rows).tooManyRates);
}

TEST(DocumentPrintTotals, StampDutyStaysOutsideTheDiscountsThatApplyToEveryOtherSlot)
{
    const auto t = totalsOf(QStringLiteral("F"),
                            {{QStringLiteral("ALIQCOD"), 22},
                             {QStringLiteral("TOTXXX1"), 1100.0},
                             {QStringLiteral("SCONTO1"), 10.0},
                             {QStringLiteral("BOLLI"), 2.0}},
                            {goods(1000, 22, QStringLiteral("22")), goods(100, 10, QStringLiteral("10"))});
    ASSERT_EQ(t.usedSlots, 3);
    // Stamp duty has no row of its own; it is added from BOLLI behind the two slots filled by the
    // rows, at code 15 from the limits.
    EXPECT_EQ(t.stampSlot, 2);
    EXPECT_EQ(t.table.code[2], 15);
    EXPECT_EQ(t.type[2], QStringLiteral("ES15"));
    // The 10 % discount is taken from each goods slot, 1000 to 900 and 100 to 90, while the stamp
    // duty of 2 stays whole.
    EXPECT_DOUBLE_EQ(t.table.taxable[0], 900);
    EXPECT_DOUBLE_EQ(t.table.taxable[1], 90);
    EXPECT_DOUBLE_EQ(t.table.taxable[2], 2);
    EXPECT_DOUBLE_EQ(t.taxableTotal, 992);
    // VAT is taken after the discount: 198 on 900 at 22 % and 9 on 90 at 10 %, with nothing on the
    // stamp duty.
    EXPECT_DOUBLE_EQ(t.vatTotal, 207);
    EXPECT_DOUBLE_EQ(t.taxableBeforeDiscounts, 1100);
    EXPECT_DOUBLE_EQ(documentPrintTotal(QStringLiteral("Y2°Sconto"), t, nullptr).toDouble(), 10);
    // This figure is the discounted goods, 900 + 90, without the stamp duty that taxableTotal
    // includes.
    EXPECT_DOUBLE_EQ(documentPrintTotal(QStringLiteral("YTotale Scontato"), t, nullptr).toDouble(), 990);
}

TEST(DocumentPrintTotals, ExpensesMergeIntoTheirCodesSlotOrTheFirstDiscountableOrTakeTheirOwn)
{
    // Code 10 gets slot 0 and code 22 slot 1, so the slot that grows by 30 tells which rule was
    // applied.
    const QList<Values> rows{goods(1000, 10, QStringLiteral("10")), goods(500, 22, QStringLiteral("22"))};
    // the document's own code is the expenses code and a row carries it: merged there
    auto t = totalsOf(QStringLiteral("F"), {{QStringLiteral("ALIQCOD"), 22}, {QStringLiteral("INCASSO"), 30.0}}, rows);
    ASSERT_EQ(t.usedSlots, 2);
    // Header code 22 equals the expenses code of the limits, so the 30 joins the 500 in slot 1.
    EXPECT_DOUBLE_EQ(t.table.taxable[1], 530);
    EXPECT_DOUBLE_EQ(t.expenses, 30);
    // FORZALIQ: into the first slot that takes discounts
    t = totalsOf(QStringLiteral("F"),
                 {{QStringLiteral("ALIQCOD"), 10}, {QStringLiteral("FORZALIQ"), -1}, {QStringLiteral("INCASSO"), 30.0}},
                 rows);
    ASSERT_EQ(t.usedSlots, 2);
    // The forced case ignores the expenses code 22 and adds to slot 0, 1000 + 30, so the expenses
    // are taxed at 10 %.
    EXPECT_DOUBLE_EQ(t.table.taxable[0], 1030);
    // otherwise a slot of their own, at the expenses code and rate
    t = totalsOf(QStringLiteral("F"), {{QStringLiteral("ALIQCOD"), 10}, {QStringLiteral("INCASSO"), 30.0}}, rows);
    ASSERT_EQ(t.usedSlots, 3);
    // With header code 10 and no forcing, the expenses do not join the existing slot of code 22; a
    // third one is opened with VAT of 6.6 on 30.
    EXPECT_EQ(t.expenseSlot, 2);
    EXPECT_DOUBLE_EQ(t.table.taxable[2], 30);
    EXPECT_DOUBLE_EQ(t.vat[2], 6.6);
    EXPECT_DOUBLE_EQ(t.taxableTotal, 1530);
}

TEST(DocumentPrintTotals, TheLargeInvoiceDiscountIsTestedOnTheHeadersDiscountedBase)
{
    // goods 1000 less the second discount of 10 % is a base of 900: below a threshold of 950
    // no large-invoice discount applies, though the undiscounted goods exceed it
    const Values header{{QStringLiteral("TOTXXX1"), 1000.0},
                        {QStringLiteral("SCONTO1"), 10.0},
                        {QStringLiteral("SCONTO"), 5.0},
                        {QStringLiteral("FATTMAGG"), 950}};
    auto t = totalsOf(QStringLiteral("F"), header, {goods(1000, 22, QStringLiteral("22"))});
    EXPECT_DOUBLE_EQ(t.largeDiscount, 0);
    EXPECT_DOUBLE_EQ(t.taxableTotal, 900);
    Values lower = header;
    // Index 3 is FATTMAGG in the header above. The base of 900 now exceeds the threshold of 800,
    // so the 5 % applies: 900 less 45 is 855.
    lower[3].second = 800;
    t = totalsOf(QStringLiteral("F"), lower, {goods(1000, 22, QStringLiteral("22"))});
    EXPECT_DOUBLE_EQ(t.largeDiscount, 5);
    EXPECT_DOUBLE_EQ(t.taxableTotal, 855);
    EXPECT_DOUBLE_EQ(documentPrintTotal(QStringLiteral("YSconto Fatt.magg."), t, nullptr).toDouble(), 5);
}

TEST(DocumentPrintTotals, WithholdingAndContributionsOfProfessionalInvoices)
{
    // The expected values follow the header in the order of these members, so a new member has to
    // be added to every case.
    struct Case {
        Values header;
        double withholding, enasarco, integrative, taxable, vat;
    };
    // All cases start from goods of 1000. Withholding is a rate on a share of it: 50 % at 23 %
    // gives 115. The 8.5 % contribution gives 85 and leaves the taxable amount alone, whereas the
    // 4 % integrative one adds 40 to it, so VAT becomes 22 % of 1040, or 228.8.
    const QList<Case> cases{
        {{{QStringLiteral("RITIMP"), 100.0}, {QStringLiteral("RITACC"), 20.0}}, 200, 0, 0, 1000, 220},
        {{{QStringLiteral("RITIMP"), 50.0}, {QStringLiteral("RITACC"), 23.0}}, 115, 0, 0, 1000, 220},
        {{{QStringLiteral("ENASARCO"), 8.5}}, 0, 85, 0, 1000, 220},
        {{{QStringLiteral("INTEGRAT"), 4.0}, {QStringLiteral("PERC_IVA"), 22.0}}, 0, 0, 40, 1040, 228.8},
    };
    for (const Case &c : cases) {
        const auto t = totalsOf(QStringLiteral("G"), c.header, {goods(1000, 22, QStringLiteral("22"))});
        EXPECT_DOUBLE_EQ(t.withholding, c.withholding);
        EXPECT_DOUBLE_EQ(t.enasarco, c.enasarco);
        EXPECT_DOUBLE_EQ(t.integrative, c.integrative);
        EXPECT_DOUBLE_EQ(t.taxableTotal, c.taxable);
        EXPECT_DOUBLE_EQ(t.vatTotal, c.vat);
        // The withholding is printed as a negative amount although the computed field is positive.
        EXPECT_DOUBLE_EQ(documentPrintTotal(QStringLiteral("Ritenuta Acconto"), t, nullptr).toDouble(), -c.withholding);
        // What is left to pay: in the first case 1000 + 220 - 200 = 1020, in the third 1220 - 85 =
        // 1135.
        EXPECT_DOUBLE_EQ(documentPrintTotal(QStringLiteral("Totale Profession."), t, nullptr).toDouble(),
                         c.taxable + c.vat - c.withholding - c.enasarco);
        // an ordinary invoice computes none of them
        const auto plain = totalsOf(QStringLiteral("F"), c.header, {goods(1000, 22, QStringLiteral("22"))});
        EXPECT_DOUBLE_EQ(plain.withholding + plain.enasarco + plain.integrative, 0);
    }
}

TEST(DocumentPrintTotals, AJobWithFinalCostsCountsItsProcessingCostsAndTheHeaderTotals)
{
    Values processing = goods(500, 22, QStringLiteral("22"));
    // Index 4 is TIPO, so the goods row becomes a processing row that carries both a sale amount
    // of 500 and a final cost of 320.
    processing[4].second = QStringLiteral("L");
    processing << std::pair{QStringLiteral("COSTOCNS"), QVariant(320.0)};
    const Values header{{QStringLiteral("PREVCONS"), -1},
                        {QStringLiteral("ACCONTO"), 100.0},
                        {QStringLiteral("PREVENTIVO"), 1000.0},
                        {QStringLiteral("CAMBIO"), 0.0}};
    const auto t = totalsOf(QStringLiteral("C"), header, {goods(200, 22, QStringLiteral("22")), processing});
    // With PREVCONS set, the processing row counts with its cost: 200 + 320 = 520.
    EXPECT_DOUBLE_EQ(t.taxableTotal, 520);
    EXPECT_DOUBLE_EQ(t.vatTotal, 114.4);
    // The header is built again because some totals read its fields directly, and totalsOf() does
    // not hand out the set it used.
    const db::RecordsetPtr h = recordsOf({header});
    // The advance is deducted from the total with VAT: 520 + 114.4 - 100 = 534.4.
    EXPECT_DOUBLE_EQ(documentPrintTotal(QStringLiteral("XTotale da Pagare"), t, h).toDouble(), 534.4);
    // The profit is the quoted 1000 less the 520 of costs, and the percentage below relates it to
    // the quote: 480 of 1000 is 48.
    EXPECT_DOUBLE_EQ(documentPrintTotal(QStringLiteral("Utile"), t, h).toDouble(), 480);
    EXPECT_DOUBLE_EQ(documentPrintTotal(QStringLiteral("Percentuale Utile"), t, h).toDouble(), 48);
    // An exchange rate of 0 gives a null value, so no division by it takes place.
    EXPECT_TRUE(documentPrintTotal(QStringLiteral("Euro"), t, h).isNull());
    // An unknown name gives an invalid value, so it can be told from a total that happens to be
    // zero.
    EXPECT_FALSE(documentPrintTotal(QStringLiteral("Nessuno"), t, h).isValid());
    // without PREVCONS the sale amounts count
    const auto sale = totalsOf(QStringLiteral("C"), {}, {goods(200, 22, QStringLiteral("22")), processing});
    // The same two rows now count at their sale amounts, 200 + 500, and COSTOCNS is ignored.
    EXPECT_DOUBLE_EQ(sale.taxableTotal, 700);
}
