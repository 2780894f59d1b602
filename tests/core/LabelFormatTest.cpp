// Formatting of label fields by their layout row.
#include "core/LabelFormat.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "platform/db/Recordset.h"
#include "platform/ui/TestPrompt.h"
#include "platform/vb/VbError.h"


#include <gtest/gtest.h>

namespace
{

// Runs formatLabelText over tables of format, width, text and expected result, once with Italian
// settings and once with US ones. The fixture resets the globals and sets the country and the
// order of stored dates, on which the readings of decimals and dates depend; the US test then
// overrides both. Two further tests cover texts that are no date: formatLabelText throws, while
// VrfFormato, which takes format and width from the current layout row, shows an error box and
// returns.
struct LabelCase {
    QVariant formato;
    int lunghezza;
    const char *text;
    const char *expected;
};

class LabelFormat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the two assignments, so that it cannot undo them; the one in
        // TearDown keeps these settings from reaching later tests.
        resetGlobals();
        GLocale().Iso = QStringLiteral("IT");
        GLocale().FmtData = QStringLiteral("ddmmyy");
    }
    void TearDown() override { resetGlobals(); }

    static void check(const LabelCase &c)
    {
        // formatLabelText rewrites its argument in place, so every case works on a fresh copy.
        // UTF-8 decoding matters for expected texts such as "giovedì".
        QString text = QString::fromUtf8(c.text);
        formatLabelText(c.formato, c.lunghezza, text);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.formato.toString().toStdString() << " / " << c.text;
    }
};

TEST_F(LabelFormat, ItalianInstallation)
{
    // With W the part after the format's point gives the decimals and the separator is dropped:
    // "12,5" in W000000.00 becomes 000012 and 50. A minus sign stands outside the width, so
    // "-00001250" has nine characters for a width of 8. With "<@@@@" and width 3 the text is first
    // cut to "abc", then right-aligned in four places.
    const LabelCase cases[] = {
        // no format
        {QVariant(), 5, "abc", "abc"},
        {QString(""), 5, "abc", "abc"},
        {QString("   "), 5, "abc", "abc"},
        // implied decimals
        {QString("W000000.00"), 8, "12,5", "00001250"},
        {QString("W000000.00"), 8, "12", "00001200"},
        {QString("W000.000"), 6, "1,23456", "00123456"},
        {QString(" W000000.00 "), 8, "-12,5", "-00001250"},
        {QString("W000000"), 6, "12,5", "12,5"}, // no "." in the format: unchanged
        // right-aligned in the field's width
        {QString("X@"), 5, "ab", "   ab"},
        {QString("X@"), 3, "abcdef", "abc"},
        {QString("X#"), 6, "1234", "  1234"},
        {QString("X0"), 6, "1234", "001234"},
        // zero printed blank
        {QString("Z#,##0.00"), 10, "0", " "},
        {QString("Z#,##0.00"), 10, "1234,5", "1.234,50"},
        {QString("Z"), 5, " 0 ", " 0 "}, // the first character becomes a blank: it was one
        {QString("ZX@"), 4, "0", "    "},
        // stored dates
        {QString("YYYYMMDD"), 8, "311226", "20261231"},
        {QString("yyyymmdd"), 8, "010226", "20260201"},
        {QString("YYYY-MM-DD"), 10, "311226", "2026-12-31"},
        {QString("####-##-##"), 10, "311226", "2026-12-31"},
        {QString(">dd/mm/yyyy"), 10, "311226", "31/12/2026"},
        {QString(">dd/mm/yyyy"), 10, "10126", "01/01/2026"}, // leading zero lost
        {QString(">dd/mm/yyyy"), 10, "31122026", "31/12/2026"},
        {QString(">dddd d mmmm"), 10, "311226", "giovedì 31 dicembre"},
        {QString(">dd/mm/yyyy"), 10, "", ""}, // a blank date stays blank
        {QString("<dd/mm/yyyy"), 10, "2026-12-31 00:00:00", "31/12/2026"},
        {QString("<@@@@"), 3, "abcdef", " abc"},
        // display formats
        {QString("#,##0.00"), 10, "1234,5", "1.234,50"},
        {QString("#,###.#0"), 10, "0,5", ",50"},
        {QString("0#-##-##"), 8, "11226", "01-12-26"},
        {QString(">"), 8, "", ""},
    };
    for (const auto &c : cases)
        check(c);
}

TEST_F(LabelFormat, UsInstallation)
{
    GLocale().Iso = QStringLiteral("US");
    GLocale().FmtData = QStringLiteral("mmddyy");
    // FmtData decides how a stored date is read, the format how it is printed: "123126" is month
    // 12, day 31 here, yet prints as 31/12/2026.
    const LabelCase cases[] = {
        {QString(">dd/mm/yyyy"), 10, "123126", "31/12/2026"},
        {QString("YYYYMMDD"), 8, "020126", "20260201"},
        {QString("W000000.00"), 8, "12.5", "00001250"},
        {QString("#,##0.00"), 10, "1234.5", "1,234.50"},
    };
    for (const auto &c : cases)
        check(c);
}

TEST_F(LabelFormat, NoDateIsATypeMismatch)
{
    QString text = QStringLiteral("abc");
    EXPECT_THROW(formatLabelText(QString("YYYYMMDD"), 8, text), vb::VbError);
    EXPECT_EQ(text, "abc");
    // Under ddmmyy this would be day 31 of month 13.
    text = QStringLiteral("311326");
    EXPECT_THROW(formatLabelText(QString(">dd/mm/yy"), 8, text), vb::VbError);
}

TEST_F(LabelFormat, VrfFormatoReadsTheLayoutRow)
{
    auto layout = db::Recordset::fromRows(
        {db::ColumnInfo{QStringLiteral("FORMATO")}, db::ColumnInfo{QStringLiteral("LUNGHEZZA"), db::adInteger}},
        {{QStringLiteral("W000000.00"), 8}, {QStringLiteral("YYYYMMDD"), 8}, {QVariant(), QVariant()}});
    QString text = QStringLiteral("12,5");
    VrfFormato(*layout, text);
    EXPECT_EQ(text, "00001250");

    // A text that is no date: the error box with the section text, the text as it was.
    layout->MoveNext();
    // The answer is set before the call, because VrfFormato shows its box before it returns.
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    text = QStringLiteral("abc");
    VrfFormato(*layout, text);
    EXPECT_EQ(text, "abc");
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts().first().startsWith(QStringLiteral("Error No. 13")))
        << prompt.texts().first().toStdString();
    EXPECT_TRUE(prompt.texts().first().endsWith(QStringLiteral("Sect. VrfFormato()")));

    // The third row has neither format nor width: the text passes through and no error is raised.
    layout->MoveNext();
    text = QStringLiteral("same");
    VrfFormato(*layout, text);
    EXPECT_EQ(text, "same");
}

} // namespace
