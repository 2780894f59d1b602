// Number rules of the old runtime: Val, Int/Fix, CInt/CLng, locale conversions, CStr, Hex,
// and the decimal text that rounding and formatting work on.
#include "platform/vb/Numbers.h"
#include "platform/vb/DecimalText.h"
#include "platform/vb/VbError.h"


#include <gtest/gtest.h>

namespace
{

TEST(VbNumbers, Val)
{
    // Blanks, tabs and line feeds are skipped even between digits, so "1 2 3" reads as 123.
    // Reading stops at the first character that cannot continue the number: "12,5" gives 12 and
    // "1.2.3" gives 1.2. Text without a leading number gives 0, not an error. &HFFFF wraps to -1
    // as a 16-bit value, &H10000 is too wide for that and stays 65536, and &HFFFFFFFF wraps at 32
    // bits.
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"123", 123},       {"  12.5abc", 12.5}, {"1 2 3", 123}, {"-5", -5},   {"+5", 5},      {"12,5", 12},
        {".5", 0.5},        {"5.", 5},           {"1.2.3", 1.2}, {"abc", 0},   {"", 0},        {"-", 0},
        {"1E3", 1000},      {"2.5e-1", 0.25},    {"1D2", 100},   {"1E", 1},    {"&H1F", 31},   {"&HFFFF", -1},
        {"&H10000", 65536}, {"&HFFFFFFFF", -1},  {"&O17", 15},   {"&Hxyz", 0}, {"\t7\n8", 78}, {"0012", 12},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vb::Val(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(VbNumbers, IntFixCIntCLng)
{
    // Int goes down to the next lower whole number and Fix cuts toward zero, so they differ only
    // below zero: -2.5 gives -3 and -2. CInt and CLng round a tie to the even neighbour: 2.5 gives
    // 2, 3.5 gives 4.
    const struct {
        double x, intv, fixv;
        int cint;
    } cases[] = {
        {2.5, 2, 2, 2}, {3.5, 3, 3, 4}, {-2.5, -3, -2, -2}, {-3.5, -4, -3, -4},
        {2.4, 2, 2, 2}, {2.6, 2, 2, 3}, {-2.6, -3, -2, -3}, {0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(vb::Int(c.x), c.intv) << c.x;
        EXPECT_EQ(vb::Fix(c.x), c.fixv) << c.x;
        EXPECT_EQ(vb::CInt(c.x), c.cint) << c.x;
        EXPECT_EQ(vb::CLng(c.x), c.cint) << c.x;
    }
    // The range is checked after rounding: 32767.4 becomes 32767 and fits, while 32767.5 ties to
    // the even 32768 and overflows 16 bits.
    EXPECT_EQ(vb::CInt(32767.4), 32767);
    EXPECT_THROW(vb::CInt(32767.5), vb::VbError);
    EXPECT_THROW(vb::CInt(-32769), vb::VbError);
    // A tie again goes to the even number, here well above the range of CInt; 3e9 exceeds the
    // 32-bit limit of 2147483647.
    EXPECT_EQ(vb::CLng(100000.5), 100000);
    EXPECT_THROW(vb::CLng(3e9), vb::VbError);
}

TEST(VbNumbers, TextToNumberInLocale)
{
    const auto &us = vb::Locale::us();
    // An empty optional means that the text is no number in that locale. "12,5" is 12.5 where the
    // comma is the decimal sign and 125 where it only groups digits.
    const struct {
        const char *text;
        std::optional<double> italian, american;
    } cases[] = {
        {"12,5", 12.5, 125},
        {"12.5", 125, 12.5}, // the thousands separator is not checked, as in the runtime
        {"1.234,56", 1234.56, std::nullopt},
        {"1,234.56", std::nullopt, 1234.56},
        {" -3 ", -3, -3},
        {"+3", 3, 3},
        {"1E3", 1000, 1000},
        {"&H10", 16, 16},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {",5", 0.5, std::nullopt},
        {"-", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Without a locale argument the Italian rules apply, and IsNumeric must agree with
        // toNumber under them.
        EXPECT_EQ(vb::toNumber(c.text), c.italian);
        EXPECT_EQ(vb::toNumber(c.text, us), c.american);
        EXPECT_EQ(vb::IsNumeric(c.text), c.italian.has_value());
    }
    // CDbl throws where toNumber returns an empty optional.
    EXPECT_THROW(vb::CDbl("abc"), vb::VbError);
    EXPECT_EQ(vb::CDbl("2,5"), 2.5);
}

TEST(VbNumbers, CStr)
{
    // At most 15 significant digits are written, so 0.1 + 0.2 shows as 0,3 instead of its binary
    // tail. 999999999999999 still fits in plain form; 1e15 would need a sixteenth digit and turns
    // to exponent form.
    const struct {
        double x;
        const char *italian;
    } cases[] = {
        {0, "0"},
        {0.5, "0,5"},
        {-0.5, "-0,5"},
        {1234.5, "1234,5"},
        {0.1 + 0.2, "0,3"},
        {100, "100"},
        {0.0001, "0,0001"},
        {0.000015, "1,5E-05"},
        {1e15, "1E+15"},
        {999999999999999, "999999999999999"},
        {-2.5e20, "-2,5E+20"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vb::CStr(c.x), QString::fromUtf8(c.italian)) << c.italian;
    EXPECT_EQ(vb::CStr(1234.5, vb::Locale::us()), "1234.5");
}

TEST(VbNumbers, Hex)
{
    EXPECT_EQ(vb::Hex(0), "0");
    EXPECT_EQ(vb::Hex(255), "FF");
    EXPECT_EQ(vb::Hex(4660), "1234");
    // Negative numbers are written as their 32-bit two's complement.
    EXPECT_EQ(vb::Hex(-1), "FFFFFFFF");
}

TEST(VbDecimalText, FromDoubleAndRounding)
{
    // Doubles such as 2.675 and 1.005 are stored slightly below their decimal text, so rounding
    // the binary value would give 2.67. Rounding the text gives 2.68. Trailing zeros go too: 9.995
    // becomes "10", not "10.00".
    const struct {
        double x;
        int decimals;
        const char *text;    // the value's decimal text
        const char *rounded; // rounded half away from zero
    } cases[] = {
        {2.675, 2, "2.675", "2.68"},
        {1.005, 2, "1.005", "1.01"},
        {0.285, 2, "0.285", "0.29"},
        {-0.005, 2, "-0.005", "-0.01"},
        {9.995, 2, "9.995", "10"},
        {999.9999, 3, "999.9999", "1000"},
        {2.344, 2, "2.344", "2.34"},
        {-2.345, 2, "-2.345", "-2.35"},
        {1.23456785, 6, "1.23456785", "1.234568"},
        {0.1 + 0.2, 10, "0.3", "0.3"},
        {1e-7, 6, "0.0000001", "0"},
        {123456789012.345, 2, "123456789012.345", "123456789012.35"},
        {1e17, 0, "100000000000000000", "100000000000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = vb::DecimalText::fromDouble(c.x);
        EXPECT_EQ(d.toString(), c.text);
        EXPECT_EQ(d.rounded(c.decimals).toString(), c.rounded);
    }
    EXPECT_EQ(vb::DecimalText::fromDouble(0.0).toString(), "0");
    // Negative zero must not show a minus sign.
    EXPECT_EQ(vb::DecimalText::fromDouble(-0.0).toString(), "0");
}

TEST(VbDecimalText, PlainTextShiftAndTruncate)
{
    // Reading normalises the text: the leading zero and the trailing zero both disappear.
    const auto d = vb::DecimalText::fromPlainText(u"-012.3450");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->toString(), "-12.345");
    // A positive shift moves the decimal point right, a negative one left with zeros filled in.
    EXPECT_EQ(d->shifted(2).toString(), "-1234.5");
    EXPECT_EQ(d->shifted(-3).toString(), "-0.012345");
    // Truncating drops the digit 5; rounding to two places would give -12.35.
    EXPECT_EQ(d->truncated(2).toString(), "-12.34");
    EXPECT_EQ(d->abs().toString(), "12.345");
    EXPECT_EQ(d->toDouble(), -12.345);
    EXPECT_EQ(vb::DecimalText::fromPlainText(u".5")->toString(), "0.5");
    // Plain text allows only a point as decimal sign, no exponent, and needs at least one digit.
    EXPECT_FALSE(vb::DecimalText::fromPlainText(u"1,5"));
    EXPECT_FALSE(vb::DecimalText::fromPlainText(u"1e5"));
    EXPECT_FALSE(vb::DecimalText::fromPlainText(u"-"));
    EXPECT_FALSE(vb::DecimalText::fromPlainText(u""));
}

} // namespace
