// Fiscal code and VAT number checks. The valid examples are published codes or codes whose
// check characters were computed apart from the code under test, with the tax
// administration's tables (odd- and even-position values, sum modulo 26) and the VAT rule.
#include "core/FiscalCodes.h"

#include "PrintQtCore.h"

#include <gtest/gtest.h>

namespace
{

TEST(FiscalCodes, CheckCFValid)
{
    const char *codes[] = {
        "RSSMRA85T10A562S", // the usual published example
        "RSSMRA80A01H501U",
        "MRTMTT25D09F205Z",
        "BNCGNN75C42F205M",
        "RSSMRA85T10A56NH",     // omocodia: position 15 "2" written "N"
        "RSSMRA85T10A5SNT",     // positions 14 and 15
        "RSSMRA85T1LA5SNW",     // positions 11, 14 and 15
        "rssmra85t10a562s",     // lower case throughout
        "RSSMRA85T10A562s",     // check letter typed in lower case
        "  RSSMRA85T10A562S  ", // checked after trimming
        "",                     // optional field
        "    ",
    };
    for (const char *code : codes)
        EXPECT_EQ(CheckCF(QString::fromUtf8(code)), -1) << code;
}

TEST(FiscalCodes, CheckCFWrongLength)
{
    for (const char *code : {"RSSMRA85T10A562", "RSSMRA85T10A562SX", "R", "RSSMRA85T10A 562S"})
        EXPECT_EQ(CheckCF(QString::fromUtf8(code)), 0) << code;
}

TEST(FiscalCodes, CheckCFWrongCharacter)
{
    for (const char *code :
         {"RSSMRA85T10A56-S", "RSSMRA85T10A562-", "RSSMRA85T10A5625", "RSSMRÀ85T10A562S", "RSSMRA85T10A56 S"})
        EXPECT_EQ(CheckCF(QString::fromUtf8(code)), 0) << code;
}

TEST(FiscalCodes, CheckCFWrongCheckLetter)
{
    for (const char *code : {"RSSMRA85T10A562T", "RSSMRA80A01H501A", "RSSMRA85T10A56NS", // check of another form
                             "RSSMRA85T10A526S"})                                        // two digits swapped
        EXPECT_EQ(CheckCF(QString::fromUtf8(code)), 0) << code;
}

TEST(FiscalCodes, CheckPivaValid)
{
    const char *numbers[] = {
        "06363391001", // published
        "00743110157", // published
        "01234567897",
        "10000000090", // sum 10: check digit (10 - 0) mod 10 = 0
        "00000000000", "",
    };
    for (const char *n : numbers) {
        QString number = QString::fromUtf8(n);
        EXPECT_EQ(CheckPiva(number), -1) << n;
    }
}

TEST(FiscalCodes, CheckPivaTrimsInPlace)
{
    QString number = QStringLiteral("  06363391001 ");
    EXPECT_EQ(CheckPiva(number), -1);
    EXPECT_EQ(number, "06363391001");
    QString blank = QStringLiteral("   ");
    EXPECT_EQ(CheckPiva(blank), -1);
    EXPECT_EQ(blank, "");
}

TEST(FiscalCodes, CheckPivaWrongLength)
{
    for (const char *n : {"0636339100", "063633910011", "1"}) {
        QString number = QString::fromUtf8(n);
        EXPECT_EQ(CheckPiva(number), 0) << n;
    }
}

TEST(FiscalCodes, CheckPivaWrongCharacter)
{
    for (const char *n : {"0636339100A", "06363 91001", "IT063633910", "-0636339100", "0636339100١"}) {
        QString number = QString::fromUtf8(n);
        EXPECT_EQ(CheckPiva(number), 0) << n;
    }
}

TEST(FiscalCodes, CheckPivaWrongCheckDigit)
{
    for (const char *n : {"06363391002", "00743110150", "10000000091", "06363391010"}) {
        QString number = QString::fromUtf8(n);
        EXPECT_EQ(CheckPiva(number), 0) << n;
    }
}

} // namespace
