// Format patterns of the old runtime: the numbers, masks, dates and texts the system writes.
#include "platform/vb/Format.h"


#include <gtest/gtest.h>

namespace
{

// One value and pattern with the text expected in each locale. Patterns are written with a comma
// for grouping and a point for decimals in both; the locale only chooses the separators that are
// printed.
struct NumberCase {
    double value;
    const char *pattern;
    const char *italian;
    const char *us;
};

// A 0 in a pattern forces a digit and a # prints one only if the number has it. So 0.5 is ",50"
// with "#,###.#0" but "0,50" with "#,##0.00", and 0 with "#,###" prints nothing at all. The
// decimal separator stays even when no decimals follow: 5 with "0.##" is "5,".
TEST(VbFormat, NumberPatterns)
{
    // In masks the digits fill the places from the right and surplus ones go in front of the first
    // place: 1311226 with "0#-##-##" gives "131-12-26". Sections split by semicolons serve
    // positive, negative and zero values, and the negative section replaces the minus sign, so -5
    // is "(5)". A percent sign multiplies by 100, and quotes or a backslash mark literal text.
    const NumberCase cases[] = {
        // amounts: grouped, two decimals, no digit forced before the separator
        {1234.5, "#,###.#0", "1.234,50", "1,234.50"},
        {1234567.891, "#,###.#0", "1.234.567,89", "1,234,567.89"},
        {0.5, "#,###.#0", ",50", ".50"},
        {0, "#,###.#0", ",00", ".00"},
        {-1234.5, "#,###.#0", "-1.234,50", "-1,234.50"},
        {-0.5, "#,###.#0", "-,50", "-.50"},
        {999.995, "#,###.#0", "1.000,00", "1,000.00"},
        {12.3456, "#,###.###0", "12,3456", "12.3456"},
        {12.3, "#,###.###0", "12,3000", "12.3000"},
        {1.5, "#,###.0", "1,5", "1.5"},
        // a leading 0 before the separator
        {1234567.891, "#,##0.00", "1.234.567,89", "1,234,567.89"},
        {0.5, "#,##0.00", "0,50", "0.50"},
        {0, "#,##0.00", "0,00", "0.00"},
        {-0.001, "#,##0.00", "0,00", "0.00"}, // rounds to zero: no minus sign
        {1234, "#,##0", "1.234", "1,234"},
        {0, "#,##0", "0", "0"},
        {0.4, "#,##0", "0", "0"},
        {999.5, "#,##0", "1.000", "1,000"},
        {1234, "#,###", "1.234", "1,234"},
        {0, "#,###", "", ""},
        {123, "#,###", "123", "123"},
        // whole numbers padded with zeros
        {5, "000", "005", "005"},
        {1234, "000", "1234", "1234"},
        {7, "00", "07", "07"},
        {7, "0000", "0007", "0007"},
        {2.5, "00", "03", "03"}, // half away from zero
        {-2.5, "00", "-03", "-03"},
        // trailing "#" decimals only when not zero
        {5, "0.##", "5,", "5."},
        {5.25, "0.##", "5,25", "5.25"},
        {5.2, "0.0#", "5,2", "5.2"},
        {5.25, "0.0#", "5,25", "5.25"},
        // date masks over numbers
        {311226, "0#-##-##", "31-12-26", "31-12-26"},
        {11226, "0#-##-##", "01-12-26", "01-12-26"},
        {11226, "##-##-##", "1-12-26", "1-12-26"},
        {311226, "0#/##/##", "31/12/26", "31/12/26"},
        {1311226, "0#-##-##", "131-12-26", "131-12-26"},
        // sections, percent, literals
        {-5, "0;(0)", "(5)", "(5)"},
        {0, "0;(0);\"zero\"", "zero", "zero"},
        {0.256, "0.0%", "25,6%", "25.6%"},
        {12, "\"N.\" 000", "N. 012", "N. 012"},
        {12, "0\\#", "12#", "12#"},
        // no pattern: as CStr
        {1234.5, "", "1234,5", "1234.5"},
        {0.5, "", "0,5", "0.5"},
    };
    for (const auto &c : cases) {
        // All cases share the same two checks, so the trace names the pattern and value that
        // failed.
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        // Without a locale argument Format writes the Italian way.
        EXPECT_EQ(vb::Format(c.value, c.pattern), QString::fromUtf8(c.italian));
        EXPECT_EQ(vb::Format(c.value, c.pattern, vb::Locale::us()), QString::fromUtf8(c.us));
    }
}

// Rounding is decided on the decimal text, half away from zero, not on the binary value.
TEST(VbFormat, RoundsOnDecimalText)
{
    // 1.005 is stored in binary as slightly less than 1.005, so rounding the stored value would
    // give 1,00. Rounding the text "1.005" gives 1,01. In the same way 0.1 + 0.2 is first cut to
    // 15 significant digits, and the stray 4 in its 17th decimal never shows.
    const struct {
        double value;
        const char *pattern;
        const char *expected;
    } cases[] = {
        {1.005, "0.00", "1,01"},
        {2.675, "0.00", "2,68"},
        {0.285, "0.00", "0,29"},
        {-0.005, "0.00", "-0,01"},
        {9.995, "#,###.#0", "10,00"},
        {1.23456785, "0.000000", "1,234568"},
        {0.1 + 0.2, "0.0000000000000000", "0,3000000000000000"}, // written with 15 significant digits
        {1e20, "#,##0", "100.000.000.000.000.000.000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(vb::Format(c.value, c.pattern), QString::fromUtf8(c.expected));
    }
}

TEST(VbFormat, TextsReadAsNumbersInTheLocale)
{
    // A text that reads as a number is formatted as that number, so "011226" turns into 11226 and
    // loses its zero. The mask "0#" puts it back, while "##" leaves "1-12-26".
    EXPECT_EQ(vb::Format("311226", "0#-##-##"), "31-12-26");
    EXPECT_EQ(vb::Format("011226", "0#-##-##"), "01-12-26");
    EXPECT_EQ(vb::Format("11226", "0#-##-##"), "01-12-26");
    EXPECT_EQ(vb::Format("011226", "##-##-##"), "1-12-26");
    // The locale also decides how the text is read: the point groups thousands here, and the comma
    // does so in the US call below.
    EXPECT_EQ(vb::Format("1.234,5", "#,###.#0"), "1.234,50");
    EXPECT_EQ(vb::Format("1,234.5", "#,###.#0", vb::Locale::us()), "1,234.50");
    EXPECT_EQ(vb::Format("12", "000000"), "000012");
    // texts that are no numbers come back unchanged
    EXPECT_EQ(vb::Format("31-12-26", "0#-##-##"), "31-12-26");
    EXPECT_EQ(vb::Format("abc", "#,##0"), "abc");
    EXPECT_EQ(vb::Format("", "0#-##-##"), "");
}

TEST(VbFormat, DatePatterns)
{
    // Month 12 and minute 5 differ, so a mix-up of the two meanings of "mm" would show.
    const QDateTime dt(QDate(2026, 12, 31), QTime(13, 5, 9), Qt::UTC); // a Thursday
    // Letter case does not matter in date patterns: "mm" is the month, but the minutes when it
    // follows the hour. The order and separators come from the pattern in both locales, and only
    // the names of days and months are translated. An AM/PM mark switches to the 12-hour clock and
    // is printed in the case it is written in. "w" counts from Sunday as 1, so Thursday is 5.
    const struct {
        const char *pattern;
        const char *italian;
        const char *us;
    } cases[] = {
        {"dd/mm/yyyy", "31/12/2026", "31/12/2026"},
        {"dd/mm/yy", "31/12/26", "31/12/26"},
        {"mm/dd/yy", "12/31/26", "12/31/26"},
        {"dd-mm-yyyy", "31-12-2026", "31-12-2026"},
        {"dd-MM-yy", "31-12-26", "31-12-26"},
        {"yyyymmdd", "20261231", "20261231"},
        {"YYYYMMDD", "20261231", "20261231"},
        {"YYYY-MM-DD", "2026-12-31", "2026-12-31"},
        {"ddmmyy", "311226", "311226"},
        {"ddmmyyyy", "31122026", "31122026"},
        {"mmmm", "dicembre", "December"},
        {"mmm", "dic", "Dec"},
        {"dddd", "giovedì", "Thursday"},
        {"ddd", "gio", "Thu"},
        {"d/m/yy", "31/12/26", "31/12/26"},
        {"hh:mm", "13:05", "13:05"},
        {"hh:mm:ss", "13:05:09", "13:05:09"},
        {"hh:mm AM/PM", "01:05 PM", "01:05 PM"},
        {"h:mm am/pm", "1:05 pm", "1:05 pm"},
        {"dd/MM/yy hh:mm", "31/12/26 13:05", "31/12/26 13:05"},
        {"w", "5", "5"},
        {"q", "4", "4"},
        {"\"Data \"dd", "Data 31", "Data 31"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(vb::Format(dt, c.pattern), QString::fromUtf8(c.italian));
        EXPECT_EQ(vb::Format(dt, c.pattern, vb::Locale::us()), QString::fromUtf8(c.us));
    }
    // The 12-hour clock has no hour 0: half past midnight is 12:30 AM, and noon is 12:00 PM.
    EXPECT_EQ(vb::Format(QTime(0, 30), "hh:mm AM/PM"), "12:30 AM");
    EXPECT_EQ(vb::Format(QTime(12, 0), "hh:mm AM/PM"), "12:00 PM");
    EXPECT_EQ(vb::Format(QDate(2026, 1, 4), "dddd d mmmm"), "domenica 4 gennaio");
    EXPECT_EQ(vb::Format(QDate(2026, 3, 7), "mmmm", vb::Locale::us()), "March");
}

TEST(VbFormat, DateTextsAndSerials)
{
    EXPECT_EQ(vb::Format("31/12/2026", "yyyymmdd"), "20261231");
    // The pattern decides how digits are taken. With a date pattern "311226" is 31 December 2026,
    // while a digit mask treats the same text as the number 311226.
    EXPECT_EQ(vb::Format("311226", "dd/mm/yyyy"), "31/12/2026");
    EXPECT_EQ(vb::Format("123126", "dd/mm/yyyy", vb::Locale::us()), "31/12/2026");
    EXPECT_EQ(vb::Format("31-12-26", "dddd"), "giovedì");
    EXPECT_EQ(vb::Format("10:30", "hh:mm AM/PM"), "10:30 AM");
    // a number with a date pattern is a date serial (days since 30/12/1899)
    EXPECT_EQ(vb::Format(46387.0, "dd/mm/yyyy"), "31/12/2026");
    // The reverse also holds: a date with a number pattern is written as its serial.
    EXPECT_EQ(vb::Format(QDate(2026, 12, 31), "0"), "46387");
    EXPECT_EQ(vb::Format("not a date", "dd/mm/yyyy"), "not a date");
    // without a pattern
    EXPECT_EQ(vb::Format(QDate(2026, 12, 31)), "31/12/2026");
    // With no pattern the locale sets the order of day and month. A value with a time of day gets
    // the time added, down to the seconds.
    EXPECT_EQ(vb::Format(QDate(2026, 12, 31), QString(), vb::Locale::us()), "12/31/2026");
    EXPECT_EQ(vb::Format(QDateTime(QDate(2026, 12, 31), QTime(9, 5), Qt::UTC)), "31/12/2026 09:05:00");
}

TEST(VbFormat, TextPatterns)
{
    // Each @ takes one character from the right and prints a space when the text runs out, so
    // "123" with "@@-@@" is " 1-23". A leading ! fills from the left instead, & prints nothing for
    // a missing character, and > or < changes the case. Text longer than the pattern is kept
    // whole.
    const struct {
        const char *text;
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"ab", "@@@@@", "   ab"},   {"abcdef", "@@@", "abcdef"}, {"ab", "!@@@@@", "ab   "},
        {"ab", "&&&&&", "ab"},      {"abc", ">", "ABC"},         {"ABC", "<", "abc"},
        {"1234", "@@-@@", "12-34"}, {"123", "@@-@@", " 1-23"},   {"ab", ">@@@", " AB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(vb::Format(c.text, c.pattern), QString::fromUtf8(c.expected));
    }
    // A number is first written as text in the locale, then padded: "12,5" has 4 characters for 6
    // places.
    EXPECT_EQ(vb::Format(12.5, "@@@@@@"), "  12,5");
}

TEST(VbFormat, Variants)
{
    // A null variant gives an empty text, not a formatted zero. Other variants are handled by the
    // type they hold.
    EXPECT_EQ(vb::Format(QVariant(), "#,##0.00"), "");
    EXPECT_EQ(vb::Format(QVariant(1234.5), "#,##0.00"), "1.234,50");
    EXPECT_EQ(vb::Format(QVariant(7), "000"), "007");
    EXPECT_EQ(vb::Format(0, "00"), "00");
    EXPECT_EQ(vb::Format(qint64(1234567), "#,##0"), "1.234.567");
    // True counts as -1 when it is formatted as a number, as in Visual Basic.
    EXPECT_EQ(vb::Format(QVariant(true), "0"), "-1");
    EXPECT_EQ(vb::Format(QVariant(QString("311226")), "0#-##-##"), "31-12-26");
    EXPECT_EQ(vb::Format(QVariant(QDate(2026, 12, 31)), "ddmmyy"), "311226");
}

} // namespace
