// Fiscal code and VAT number checks, on published identifiers: the examples of the tax
// administration and of the public validation suites of Italian identifiers (python-stdnum,
// NHibernate Validator: codes verified there against the published check rules and VAT
// numbers checked in the EU VIES service), the VAT numbers companies print on their
// invoices, and forms of them with one character changed, dropped or added.
#include "core/FiscalCodes.h"


#include <gtest/gtest.h>

namespace
{

short checkPiva(const char *n)
{
    QString number = QString::fromUtf8(n);
    return CheckPiva(number);
}

TEST(FiscalCodes, CheckCFValid)
{
    const char *codes[] = {"RSSMRA85T10A562S", // the usual published example
                           "MRTNTN23M02D969P", // python-stdnum
                           "RCCMNL83S18D969H", "MRSMSR81D60Z611H", "CNTCHR83T41D969D", "FOXDRA26C24H872Y",
                           "MAILCU91A25F839D", "RSSMRA45C12F205C", "RCDLSN84S16D969Z", "BNCSFN85T58G702W",
                           "BRTLSS45H06L840X", // NHibernate Validator
                           "BVLMNN85T51G693U", "DVLPLS13L44H703Q", "RGNGPL67C04A944U", "CTNNCN67C04F839D",
                           // omocodia: letters in place of the digits of the same person's code
                           "RSSMRA45C12F20RX", "RSSMRA45C12F2L5N", "RSSMRA45C12F2LRI", "RSSMRAQRCMNFNLRG",
                           // the check letter typed in lower case, lower case throughout, blanks around
                           "RSSMRA85T10A562s", "rssmra85t10a562s", "  RSSMRA85T10A562S  ",
                           // only the check character is checked: an impossible birth day (32) passes
                           "CNTCHR83T32D969H",
                           // the field is optional
                           "", "    "};
    for (const char *code : codes)
        EXPECT_EQ(CheckCF(QString::fromUtf8(code)), -1) << code;
}

TEST(FiscalCodes, CheckCFWrongLength)
{
    const char *codes[] = {"RSSMRA85T10A562",  "RSSMRA85T10A562SX",  "BRTLSS4506L840X",
                           "BRLSS4506L840",    "BRT LSS 450 6L84 0", "R",
                           "RSSMRA85T10A 562S"};
    for (const char *code : codes)
        EXPECT_EQ(CheckCF(QString::fromUtf8(code)), 0) << code;
}

TEST(FiscalCodes, CheckCFWrongCharacter)
{
    const char *codes[] = {"RSSMRA85T10A56-S", "RSSMRA85T10A562-", "RSSMRA85T10A5625", // a digit as check character
                           "RSSMRÀ85T10A562S", "RSSMRA85T10A56 S", "MRTNTN23M02D96.P"};
    for (const char *code : codes)
        EXPECT_EQ(CheckCF(QString::fromUtf8(code)), 0) << code;
}

TEST(FiscalCodes, CheckCFWrongCheckLetter)
{
    const char *codes[] = {
        "BRTLSS45H06L840Y", "BVLMNN85T51G693M", "DVLPLS13L44H704Q", "RGNGOL67C04A944U", // NHibernate Validator
        "CTNNCN77C04F839D", "FOXDRA26C24H872A", "CSTNGL22I10D086I",                     // python-stdnum
        "RSSMRA85T10A562T", "RSSMRA45C12F20RC", // the check of another form of the same code
        "RSSMRA85T10A526S",                     // two digits swapped
    };
    for (const char *code : codes)
        EXPECT_EQ(CheckCF(QString::fromUtf8(code)), 0) << code;
}

TEST(FiscalCodes, CheckPivaValid)
{
    const char *numbers[] = {"06363391001", // the tax administration's own
                             "00743110157", // python-stdnum's example
                             "00488410010",
                             "00905811006",
                             "02313821007",
                             "01636120634", // NHibernate Validator, verified in VIES
                             "01463240745",
                             "00548830678",
                             "02599560758",
                             "00738730654",
                             "00523580520",
                             "00711710764",
                             "10000000090", // sum 10: check digit (10 - 0) mod 10 = 0
                             "",
                             "   "};
    for (const char *n : numbers)
        EXPECT_EQ(checkPiva(n), -1) << n;
}

TEST(FiscalCodes, CheckPivaTrimsInPlace)
{
    QString number = QStringLiteral("  06363391001 ");
    EXPECT_EQ(CheckPiva(number), -1);
    EXPECT_EQ(number, "06363391001");
    QString blank = QStringLiteral("   ");
    EXPECT_EQ(CheckPiva(blank), -1);
    EXPECT_EQ(blank, "");
    QString wrong = QStringLiteral(" 0636339100 ");
    EXPECT_EQ(CheckPiva(wrong), 0);
    EXPECT_EQ(wrong, "0636339100");
}

TEST(FiscalCodes, CheckPivaWrongLength)
{
    for (const char *n : {"0636339100", "063633910011", "0074311015", "007431101570", "1234567890123", "1"})
        EXPECT_EQ(checkPiva(n), 0) << n;
}

TEST(FiscalCodes, CheckPivaWrongCharacter)
{
    for (const char *n : {"A0007016322", "000A7016322", "06363 91001", "IT063633910", "-0636339100", "0636339100١"})
        EXPECT_EQ(checkPiva(n), 0) << n;
}

TEST(FiscalCodes, CheckPivaWrongCheckDigit)
{
    const char *numbers[] = {
        "00743110158", // python-stdnum's invalid example
        "00905811007", "06363391002", "00488410011", "01636120635", "10000000091",
        "06363391010", // last two digits changed
        "00743111057", // two digits swapped
    };
    for (const char *n : numbers)
        EXPECT_EQ(checkPiva(n), 0) << n;
}

} // namespace
