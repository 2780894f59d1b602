// Text functions of the old runtime: 1-based positions, tolerant ranges, blanks-only trims,
// code page 1252 codes.
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"


#include <gtest/gtest.h>

namespace
{

TEST(VbStrings, LeftRightMid)
{
    const QString s = QStringLiteral("abcdef");
    // Lengths beyond the end are clipped, and zero or negative lengths give an empty text instead
    // of an error. A start of 0 counts as 1, so Mid(s, 0, 2) still returns two characters.
    const struct {
        QString actual;
        const char *expected;
    } cases[] = {
        {vb::Left(s, 2), "ab"},      {vb::Left(s, 0), ""},     {vb::Left(s, -1), ""},
        {vb::Left(s, 10), "abcdef"}, {vb::Right(s, 2), "ef"},  {vb::Right(s, 10), "abcdef"},
        {vb::Right(s, -3), ""},      {vb::Mid(s, 2), "bcdef"}, {vb::Mid(s, 2, 3), "bcd"},
        {vb::Mid(s, 5, 10), "ef"},   {vb::Mid(s, 7), ""},      {vb::Mid(s, 0, 2), "ab"},
        {vb::Mid(s, 3, 0), ""},      {vb::Mid(s, 3, -2), ""},  {vb::Mid(QString(), 1, 2), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected);
    EXPECT_EQ(vb::Len(s), 6);
}

TEST(VbStrings, InStrAndInStrRev)
{
    const QString s = QStringLiteral("abcabc");
    EXPECT_EQ(vb::InStr(s, "bc"), 2);
    // The result counts from the beginning of the text, not from the start position; 0 means not
    // found.
    EXPECT_EQ(vb::InStr(3, s, "bc"), 5);
    EXPECT_EQ(vb::InStr(s, "x"), 0);
    EXPECT_EQ(vb::InStr(s, "BC"), 0);
    EXPECT_EQ(vb::InStr(s, "BC", vb::vbTextCompare), 2);
    // An empty search text is found at the start position itself.
    EXPECT_EQ(vb::InStr(s, ""), 1);
    EXPECT_EQ(vb::InStr(4, s, ""), 4);
    EXPECT_EQ(vb::InStr(7, s, "a"), 0);
    EXPECT_EQ(vb::InStr(QString(), "a"), 0);

    EXPECT_EQ(vb::InStrRev(s, "bc"), 5);
    EXPECT_EQ(vb::InStrRev(s, "bc", 5), 2); // the match must end within the first 5 characters
    // The last "bc" fills positions 5 and 6, so a limit of 6 admits it while 5 leaves only the one
    // at 2.
    EXPECT_EQ(vb::InStrRev(s, "bc", 6), 5);
    EXPECT_EQ(vb::InStrRev(s, "x"), 0);
    // Two characters cannot hold a match of three.
    EXPECT_EQ(vb::InStrRev(s, "abc", 2), 0);
    // A start of -1 searches the whole text.
    EXPECT_EQ(vb::InStrRev(s, "A", -1, vb::vbTextCompare), 4);
    // The last backslash is at 16, so a file name would begin at 17.
    EXPECT_EQ(vb::InStrRev("C:\\DODERI\\ALTRO\\file.txt", "\\"), 16);
}

TEST(VbStrings, TrimsOnlyBlanks)
{
    const QString s = QStringLiteral("\t  ab c  \t");
    EXPECT_EQ(vb::Trim("  ab c  "), "ab c");
    EXPECT_EQ(vb::LTrim("  ab  "), "ab  ");
    EXPECT_EQ(vb::RTrim("  ab  "), "  ab");
    // The tabs are the outermost characters, so the blanks behind them are not at the edge and
    // stay as well.
    EXPECT_EQ(vb::Trim(s), s); // tabs stay
    EXPECT_EQ(vb::Trim("    "), "");
}

TEST(VbStrings, CaseSpaceRepeat)
{
    EXPECT_EQ(vb::UCase("àbc"), "ÀBC");
    EXPECT_EQ(vb::LCase("ÀBC"), "àbc");
    EXPECT_EQ(vb::Space(3), "   ");
    EXPECT_EQ(vb::Space(-1), "");
    EXPECT_EQ(vb::String(3, QChar(u'0')), "000");
    // Only the first character of a longer text is repeated.
    EXPECT_EQ(vb::String(2, QStringLiteral("xyz")), "xx");
    // A number is taken as a character code; 45 is the hyphen.
    EXPECT_EQ(vb::String(2, 45), "--");
    EXPECT_EQ(vb::String(0, QChar(u'a')), "");
}

TEST(VbStrings, Replace)
{
    EXPECT_EQ(vb::Replace("tbMovXX JOIN tbTesXX", "XX", "26"), "tbMov26 JOIN tbTes26");
    // The count of 2 leaves the third letter alone.
    EXPECT_EQ(vb::Replace("aaa", "a", "b", 1, 2), "bba");
    // From position 3 the text is "cabc", and removing its b leaves "cac".
    EXPECT_EQ(vb::Replace("abcabc", "b", "", 3), "cac"); // the result begins at start
    EXPECT_EQ(vb::Replace("AbAb", "a", "x", 1, -1, vb::vbTextCompare), "xbxb");
    EXPECT_EQ(vb::Replace("AbAb", "a", "x"), "AbAb");
    // An empty search text changes nothing.
    EXPECT_EQ(vb::Replace("abc", "", "x"), "abc");
    // Inserted text is not searched again, otherwise this replacement would never end.
    EXPECT_EQ(vb::Replace("aa", "a", "aa"), "aaaa");
}

TEST(VbStrings, AscChrCodePage1252)
{
    EXPECT_EQ(vb::Asc("A"), 65);
    EXPECT_EQ(vb::Asc(QStringLiteral("’")), 146);
    EXPECT_EQ(vb::Asc(QStringLiteral("€")), 128);
    EXPECT_EQ(vb::Asc(QStringLiteral("à")), 224);
    // A character without a code becomes 63, the question mark.
    EXPECT_EQ(vb::Asc(QStringLiteral("Ω")), 63); // outside the code page
    EXPECT_EQ(vb::Chr(146), QChar(0x2019));
    EXPECT_EQ(vb::Chr(128), QChar(0x20AC));
    EXPECT_EQ(vb::Chr(39), QChar(u'\''));
    // Every single-byte code must survive the round trip, including the few that code page 1252
    // leaves unassigned.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(vb::Asc(vb::Chr(code)), code);
    // An empty text has no first character to give a code for, and 256 no longer fits a single
    // byte.
    EXPECT_THROW(vb::Asc(QString()), vb::VbError);
    EXPECT_THROW(vb::Chr(256), vb::VbError);
}

} // namespace
