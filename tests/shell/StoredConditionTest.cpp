// The check of the stored extra conditions of the party, article and bill-of-materials lists.
#include "shell/StoredCondition.h"

#include <gtest/gtest.h>

// Runs a table of condition texts through storedConditionProblem and compares whether the returned
// problem is empty, meaning accepted, with the outcome each row expects. Every row shares the same
// column and table lists, so a verdict depends only on the text and on the flag saying whether it
// must open with WHERE.
TEST(StoredCondition, AcceptsOneConditionOnTheTablesColumnsAndNothingElse)
{
    // PASSWORD is left out, which is what makes the row "PASSWORD = 'x'" a refusal although its
    // syntax is sound.
    const QStringList columns = {QStringLiteral("CODICE"), QStringLiteral("PROVINCIA"), QStringLiteral("FIDO"),
                                 QStringLiteral("DATAULT")};
    // A qualifier must be listed here too: tbClienti.CODICE passes, while tbUtenti.CODICE is
    // refused even though CODICE is a listed column.
    const QStringList tables = {QStringLiteral("tbClienti"), QStringLiteral("tbFornitor")};
    struct Case {
        const char *text;
        bool where;
        bool accepted;
    };
    // The flag works both ways: "WHERE CODICE > 100" passes with true and fails with false, and
    // the bare "CODICE > 100" does the reverse.
    const Case cases[] = {
        // accepted
        {"CODICE > 100", false, true},
        {"PROVINCIA = 'MI' AND FIDO >= 1000.5", false, true},
        {"(PROVINCIA = 'MI' OR PROVINCIA = 'CO') AND NOT FIDO = 0", false, true},
        {"RTRIM(PROVINCIA) <> N'L''AQUILA'", false, true},
        {"tbClienti.CODICE BETWEEN 1 AND 99", false, true},
        {"[CODICE] NOT IN (1, 2, 3)", false, true},
        {"PROVINCIA IS NOT NULL AND PROVINCIA NOT LIKE 'X%'", false, true},
        {"(FIDO + 10) * 2 > CODICE", false, true},
        {"ISNULL(FIDO, 0) > 0 AND LEN(PROVINCIA) = 2", false, true},
        {"YEAR(DATAULT) = 2024", false, true},
        {"WHERE CODICE > 100", true, true},
        {"where CODICE > 100", true, true},
        // refused
        {"", false, false},
        {"CODICE", false, false},
        {"CODICE > 100 PROVINCIA = 'MI'", false, false},
        {"WHERE CODICE > 100", false, false},
        {"CODICE > 100", true, false},
        {"CODICE > 100; DELETE FROM tbClienti", false, false},
        {"CODICE > 100 -- comment", false, false},
        {"CODICE > 100 /* comment */", false, false},
        {"CODICE IN (SELECT CODICE FROM tbArticoli)", false, false},
        {"CODICE > 1 UNION SELECT * FROM tbUtenti", false, false},
        {"PASSWORD = 'x'", false, false},
        {"tbUtenti.CODICE = 1", false, false},
        {"PROVINCIA = 'MI", false, false},
        {"PROVINCIA = \"MI\"", false, false},
        {"(CODICE > 1", false, false},
        {"CODICE > 1)", false, false},
        {"EXEC(CODICE) = 1", false, false},
        {"CODICE = @x", false, false},
        {"CODICE IS 1", false, false},
        {"CODICE BETWEEN 1 OR 2", false, false},
        {"1e5 = CODICE", false, false},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch. The message shows the problem
    // returned, so nothing after the arrow means a text was accepted that should have been
    // refused.
    for (const Case &c : cases)
        EXPECT_EQ(storedConditionProblem(QString::fromUtf8(c.text), columns, tables, c.where).isEmpty(), c.accepted)
            << c.text << " -> "
            << storedConditionProblem(QString::fromUtf8(c.text), columns, tables, c.where).toStdString();
}
