// The document-row services the lookups rely on: the VAT contained in an amount, an amount
// with its VAT added or taken off, and a document's exchange rate and decimals from the
// currency table.
#include "support/InstallationFixture.h"

#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalReset.h"
#include "documents/engine/DocumentCurrency.h"
#include "documents/engine/VatAmounts.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"

namespace
{

// Only the rates of the table hold VAT to take out: any other rate leaves the amount whole.
TEST(VatAmountsTest, VatContainedInAnAmountForTheTablesRates)
{
    // The reset comes first so that NumDec is 2 when the amounts are worked out; CalcScorp() is
    // not passed a number of decimals.
    resetGlobals();
    GCurrency().NumDec = 2;
    struct Case {
        double rate;
        double gross;
        double vat;
    };
    // The VAT is gross * rate / (100 + rate): 100 at 21 gives 17.355, expected as 17.36, while
    // 99.99 at 20 gives 16.665, expected as 16.66. The rates 8, 23 and 6.5 give 0, and so does
    // -100, for which the divisor would be zero.
    const Case cases[] = {
        {22, 122.00, 22.00}, {10, 110.00, 10.00}, {4, 104.00, 4.00},     {21, 100.00, 17.36},
        {20, 99.99, 16.66},  {5, 10.00, 0.48},    {22, -122.00, -22.00}, {0, 122.00, 0},
        {8, 108.00, 0},      {23, 123.00, 0},     {6.5, 100.00, 0},      {-100, 50.00, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(CalcScorp(c.rate, c.gross), c.vat) << c.rate << " " << c.gross;
}

// Mode 0 adds the VAT and mode 1 subtracts the same percentage of the amount, so 100 at 22 becomes
// 78 and not the 81.97 of a net price. Mode 2 gives 0. With 0 decimals the result is left
// unrounded: 10.05 * 1.22 stays 12.261, where 2 decimals give 12.26.
TEST(VatAmountsTest, AmountWithVatAddedOrTakenOffRoundedOnlyWithDecimals)
{
    struct Case {
        int mode;
        double amount;
        double rate;
        int decimals;
        double result;
    };
    const Case cases[] = {
        {0, 100, 22, 2, 122},     {1, 100, 22, 2, 78}, {0, 10.05, 22, 2, 12.26},   {0, 10.05, 22, 0, 12.261},
        {0, 1.005, 10, 3, 1.106}, {2, 100, 22, 2, 0},  {0, -10.05, 22, 2, -12.26},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(CalcTotIvato(c.mode, c.amount, c.rate, c.decimals), c.result, 1e-9)
            << c.mode << " " << c.amount << " " << c.decimals;
}

// SetUp() adds two currencies to tbValute and keeps the connection string, which the tests pass to
// GestValuteDoc() with a document header built in memory. The outcome is read from that header and
// from the return value.
class DocumentCurrencyTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection = connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf"));
        db::Connection c;
        c.Open(connection);
        c.Execute(
            QStringLiteral("INSERT INTO tbValute (CODICE, SIGLA, XXX, EXTRAEURO, DECIMALI) VALUES (?, ?, ?, ?, ?)"),
            {9001, QStringLiteral("ZZA"), QStringLiteral("ZZ MONETA FORTE"), 1.0825, 3});
        // A rate of 0 with 0 decimals shows that the two are treated differently: the zero rate is
        // ignored, the zero decimals are taken over.
        c.Execute(
            QStringLiteral("INSERT INTO tbValute (CODICE, SIGLA, XXX, EXTRAEURO, DECIMALI) VALUES (?, ?, ?, ?, ?)"),
            {9002, QStringLiteral("ZZB"), QStringLiteral("ZZ MONETA SENZA CAMBIO"), 0.0, 0});
    }
    // The starting values 1.5 and 2 differ from those of both currencies, so a field left alone
    // can be told from one that was written.
    static db::RecordsetPtr header()
    {
        QList<db::ColumnInfo> columns(2);
        columns[0].name = QStringLiteral("CAMBIO");
        columns[1].name = QStringLiteral("NUMDEC");
        return db::Recordset::fromRows(columns, {{1.5, 2}});
    }
    QString connection;
};

TEST_F(DocumentCurrencyTest, ExchangeRateAndDecimalsComeFromTheCurrencyTable)
{
    struct Case {
        QVariant currency;
        double rate;
        int decimals;
    };
    // A name that is blank, null or unknown leaves both fields as they were and still returns 0,
    // so the return value does not tell whether the currency was found.
    const QList<Case> cases = {
        {QStringLiteral("ZZ MONETA FORTE"), 1.0825, 3},
        {QStringLiteral("  ZZ MONETA FORTE  "), 1.0825, 3}, // compared trimmed
        {QStringLiteral("ZZ MONETA SENZA CAMBIO"), 1.5, 0}, // no rate: the rate stays
        {QStringLiteral("ZZ MONETA IGNOTA"), 1.5, 2},       // not in the table
        {QStringLiteral("   "), 1.5, 2},
        {QVariant(), 1.5, 2},
        {QStringLiteral("ZZ' OR 1=1 --"), 1.5, 2}, // a name, never statement text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.currency.toString().toStdString());
        // GestValuteDoc() writes into the header, so each case gets a new one.
        db::RecordsetPtr document = header();
        EXPECT_EQ(GestValuteDoc(c.currency, document, connection), 0);
        EXPECT_DOUBLE_EQ(document->value(QStringLiteral("CAMBIO")).toDouble(), c.rate);
        EXPECT_EQ(document->value(QStringLiteral("NUMDEC")).toInt(), c.decimals);
    }
}

// The currency is one that works in the test above; the difference is a header without NUMDEC,
// which makes the call fail with -1 and one message.
TEST_F(DocumentCurrencyTest, AnErrorIsShownWithTheRoutinesSectionAndGivesMinusOne)
{
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    QList<db::ColumnInfo> columns(1);
    columns[0].name = QStringLiteral("CAMBIO");
    db::RecordsetPtr document = db::Recordset::fromRows(columns, {{1.5}});
    EXPECT_EQ(GestValuteDoc(QStringLiteral("ZZ MONETA FORTE"), document, connection), -1);
    // ASSERT rather than EXPECT, because first() on the next line needs a list that is not empty.
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.texts().first().contains(QStringLiteral("Sect. GestValuteDoc()")));
}

} // namespace
