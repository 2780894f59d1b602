#include "platform/report/ReportError.h"
#include "platform/report/ReportFormula.h"

#include <gtest/gtest.h>

using report::Formula;
using report::FormulaContext;

namespace
{

struct Case {
    const char *formula;
    QVariant expected;
};

QVariant evaluate(const QString &text, const QVariantList &row)
{
    Formula f = Formula::parse(text);
    f.bind({{QStringLiteral("TBX.NUM"), 0},
            {QStringLiteral("TBX.NAME"), 1},
            {QStringLiteral("TBX.DAY"), 2},
            {QStringLiteral("TBX.EMPTY"), 3}});
    FormulaContext c;
    c.row = &row;
    return f.evaluate(c);
}

} // namespace

TEST(ReportFormula, EvaluatesTheSubsetOnARecord)
{
    const QVariantList row = {qlonglong(42), QStringLiteral("Banca"), QDate(2009, 3, 15), QVariant()};
    const Case cases[] = {
        {"{tbX.NUM} = 42", true},
        {"{TBX.num} <> 42", false},
        {"{tbX.NUM} >= 42 And {tbX.NUM} < 43", true},
        {"{tbX.NUM} > 50 Or {tbX.NAME} = 'Banca'", true},
        {"Not ({tbX.NUM} <= 41)", true},
        {"{tbX.NAME} = \"Banca\" AND true", true},
        {"{tbX.NAME} < 'C'", true},
        {"{tbX.DAY} > Date(2009, 3, 14)", true},
        {"{tbX.DAY} = Date(2009,3,15)", true},
        {"{tbX.NUM} = -42", false},
        {"False or (1 = 1)", true},
        // a Null field makes a comparison Null, which selects nothing
        {"{tbX.EMPTY} = 'x'", QVariant()},
        {"{tbX.EMPTY} = 'x' Or {tbX.NUM} = 42", true},
        {"'L' & '’' & 'azienda'", QStringLiteral("L’azienda")},
        {"Date(2010, 1, 31)", QDate(2010, 1, 31)},
        {"If {tbX.NUM} = 42 Then {tbX.NAME} Else ''", QStringLiteral("Banca")},
        {"if {tbX.NUM} <> 42 then 1 else 2", 2.0},
        {"If {tbX.EMPTY} = 'x' Then 'sì' Else 'no'", QStringLiteral("no")}, // a Null condition is not true
    };
    for (const Case &c : cases)
        EXPECT_EQ(evaluate(QString::fromUtf8(c.formula), row), c.expected) << c.formula;
}

TEST(ReportFormula, RefusesWhatIsOutsideTheLanguageNamingIt)
{
    const struct {
        const char *formula;
        const char *named;
    } cases[] = {
        {"{tbX.NAME} Like 'B*'", "'Like' was not expected"},
        {"{tbX.NUM} + 1 = 2", "'+' is not part"},
        {"{tbX.NAME} = 'open", "closing '"},
        {"ToText({tbX.NUM})", "'ToText' is not part"},
        {"{tbX.NUM} = 1; DROP TABLE tbX", "';' is not part"},
        {"({tbX.NUM} = 1", "')' is missing"},
        {"{NUM} = 1", "is not {table.FIELD}"},
        {"Date(2009, 2, 30)", "is not a date"},
        {"{tbX.NUM} = 'a'", "number cannot be compared with a text"},
        {"{tbX.OTHER} = 1", "no field {TBX.OTHER}"},
        {"If {tbX.NUM} = 1 Then 2", "'else' is missing"},
        {"If {tbX.NUM} = 1 Else 2", "'then' is missing"},
    };
    const QVariantList row = {qlonglong(1), QStringLiteral("B"), QDate(2009, 1, 1), QVariant()};
    for (const auto &c : cases) {
        try {
            evaluate(QString::fromUtf8(c.formula), row);
            ADD_FAILURE() << c.formula << " was accepted";
        } catch (const report::ReportError &e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.named))) << e.description().toStdString();
        }
    }
}

TEST(ReportFormula, ShowsValuesAsTheUserReadsThem)
{
    report::NumberStyle it;
    report::NumberStyle us{u'.', u',', true};
    EXPECT_EQ(report::displayText(1234567.5, 2, it), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(report::displayText(-1234.5, 2, us), QStringLiteral("-1,234.50"));
    EXPECT_EQ(report::displayText(-0.001, 2, it), QStringLiteral("0,00"));
    EXPECT_EQ(report::displayText(qlonglong(12), -1, it), QStringLiteral("12"));
    EXPECT_EQ(report::displayText(2.5, -1, it), QStringLiteral("2,5"));
    EXPECT_EQ(report::displayText(QDate(2009, 3, 5), -1, it), QStringLiteral("05/03/2009"));
    EXPECT_EQ(report::displayText(QDate(2009, 3, 5), -1, us), QStringLiteral("03/05/2009"));
    EXPECT_EQ(report::displayText(QVariant(), 2, it), QString());
}
