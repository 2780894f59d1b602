// Text routines of the common module and the text checksum.
#include "core/TextRoutines.h"
#include "core/TextChecksum.h"
#include "platform/widgets/MaskEdBox.h"


#include <gtest/gtest.h>

namespace
{

// Checks the text helpers and the checksum with literal inputs and no fixture, so the tests share
// no state and can run in any order. Some routines return a new string, while SostApici, VrfApici1
// and CalcLungBuff change their arguments, so those tests look at the variable or box after the
// call. Empty text, blanks and exact lengths are covered beside the ordinary cases.
TEST(TextRoutines, TroncaTesto)
{
    // The result leaves room for the suffix but does not contain it: "abcdef" with "xyz" in 8
    // becomes "abcde", to which the caller can add three characters.
    const struct {
        const char *text;
        const char *suffix;
        int n;
        const char *expected;
    } cases[] = {
        {"abcdefghij", "xyz", 8, "abcde"}, // 10 + 3 > 8: cut to 8 - 3
        {"abcde", "xyz", 8, "abcde"},      // exactly fits
        {"abcdef", "xyz", 8, "abcde"},
        {"abc", "", 2, "ab"},
        {"abc", "xyz", 2, ""}, // the suffix alone is too long
        {"", "xyz", 2, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TroncaTesto(c.text, c.suffix, c.n), c.expected) << c.text << " " << c.n;
}

TEST(TextRoutines, AllineaSx)
{
    // The result is n characters long in each case: short text is filled with blanks on the right,
    // long text loses its end, and 0 gives an empty string.
    EXPECT_EQ(AllineaSx("ab", 5), "ab   ");
    EXPECT_EQ(AllineaSx("abcdef", 3), "abc");
    EXPECT_EQ(AllineaSx("abc", 3), "abc");
    EXPECT_EQ(AllineaSx("", 2), "  ");
    EXPECT_EQ(AllineaSx("abc", 0), "");
}

TEST(TextRoutines, TypographicApostrophes)
{
    const QString typo = QString(QChar(0x2019));
    EXPECT_EQ(typographicApostrophes("l'anno"), "l" + typo + "anno");
    // The leading apostrophe is dropped and the later ones are replaced, even at the very end. In
    // "''" the first goes and the second stays as the typographic one.
    EXPECT_EQ(typographicApostrophes("'dell'a'"), "dell" + typo + "a" + typo);
    EXPECT_EQ(typographicApostrophes("''"), typo);
    EXPECT_EQ(typographicApostrophes(" 'a"), " " + typo + "a"); // only a first character is dropped
    EXPECT_EQ(typographicApostrophes("   "), "   ");
    EXPECT_EQ(typographicApostrophes(""), "");
    EXPECT_EQ(typographicApostrophes("ROSSI"), "ROSSI");
}

TEST(TextRoutines, SostApiciOnAMaskedEditBox)
{
    const QString typo = QString(QChar(0x2019));
    ui::MaskEdBox box;
    box.setText(QStringLiteral("'dell'Orto"));
    SostApici(box);
    EXPECT_EQ(box.Text(), "dell" + typo + "Orto");
    box.setText(QStringLiteral("   "));
    SostApici(box);
    EXPECT_EQ(box.Text(), "   ");
}

TEST(TextRoutines, VrfApici1AndSSTStrng)
{
    QString line = QStringLiteral("l'anno dell'ufficio");
    VrfApici1(line, "'", QStringLiteral("’"));
    EXPECT_EQ(line, QStringLiteral("l’anno dell’ufficio"));
    QString number = QStringLiteral("1234.56");
    VrfApici1(number, ".", ",");
    EXPECT_EQ(number, "1234,56");
    QString same = QStringLiteral("abc");
    // An empty search text changes nothing.
    VrfApici1(same, "", "x");
    EXPECT_EQ(same, "abc");

    EXPECT_EQ(SSTStrng("SELECT * FROM tbMovXX INNER JOIN tbMovvXX", "XX", "26"),
              "SELECT * FROM tbMov26 INNER JOIN tbMovv26");
    EXPECT_EQ(SSTStrng("abc", "x", "y"), "abc");
    EXPECT_EQ(SSTStrng("abc", "", "y"), "abc");
    // Matches are taken from the left without overlap: the first two X are replaced and the third
    // stays.
    EXPECT_EQ(SSTStrng("XXX", "XX", "1"), "1X");
}

TEST(TextChecksum, CalcLungBuff)
{
    // "ABC": S = 65 + 66 + 67 = 198 = C6h; X = 65 ^ 66 ^ 67 = 64 = 40h.
    QString sum;
    // The mode works both ways: it selects the result on entry and holds the digit count before
    // padding on return. It must be set again before each call.
    std::int32_t mode = 0;
    CalcLungBuff(QStringLiteral("ABC"), sum, mode);
    EXPECT_EQ(sum, "00C6");
    EXPECT_EQ(mode, 2);

    QString x;
    mode = -5;
    CalcLungBuff(QStringLiteral("ABC"), x, mode);
    EXPECT_EQ(x, "40");
    EXPECT_EQ(mode, 2);

    QString untouched = QStringLiteral("keep");
    // Mode -1 returns the sum itself through the mode, 198 here, and leaves the text argument
    // alone.
    mode = -1;
    CalcLungBuff(QStringLiteral("ABC"), untouched, mode);
    EXPECT_EQ(mode, 198);
    EXPECT_EQ(untouched, "keep");

    // "AA": X = 0, one digit before padding; "’" counts as code 146 (92h).
    mode = -5;
    CalcLungBuff(QStringLiteral("AA"), x, mode);
    EXPECT_EQ(x, "00");
    EXPECT_EQ(mode, 1);
    mode = 0;
    // 146 is the Windows-1252 code of this character; its Unicode value, 2019h, would give another
    // sum.
    CalcLungBuff(QStringLiteral("’"), sum, mode);
    EXPECT_EQ(sum, "0092");

    // 300 characters of code 255: S = 76500 = 12AD4h, five digits, no padding.
    mode = 7;
    // Four digits are a minimum width, not a limit, and mode 7 gives the plain sum just as 0 does.
    CalcLungBuff(QString(300, QChar(0xFF)), sum, mode);
    EXPECT_EQ(sum, "12AD4");
    EXPECT_EQ(mode, 5);

    mode = 0;
    // A null value counts as empty text: the sum 0 is one digit, padded to four.
    CalcLungBuff(QVariant(), sum, mode);
    EXPECT_EQ(sum, "0000");
    EXPECT_EQ(mode, 1);
}

} // namespace
