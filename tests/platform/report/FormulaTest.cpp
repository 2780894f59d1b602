/*
 * Checks the report formula language on single formulas, in report aggregates and in the display
 * of values. The single-formula tests go through evaluate(), which parses a text, binds field
 * names to positions and computes on the shared record. The aggregate test takes the longer way: a
 * parsed definition, bound rows, render() and the text items of the first page. Refusals are
 * recognised by the ReportError they raise and a fragment of its description.
 */
#include "platform/report/Report.h"
#include "platform/report/ReportFormula.h"
#include "platform/report/ValueFormat.h"
#include "platform/reportdefs/ReportError.h"

#include <gtest/gtest.h>

using report::Formula;
using report::FormulaContext;

namespace
{

struct Case {
    const char *formula;
    // An invalid QVariant is the expected Null, as when the empty field is compared with a text;
    // it is a different result from false.
    QVariant expected;
};

// Parse, bind and evaluation errors all leave through here, which the refusal test relies on. The
// fields are bound in upper case while the formulas write {tbX.NUM} or {TBX.num}, so a lookup that
// minded case would fail. With no style given, results follow the Italian conventions, such as
// 1.234,50.
QVariant evaluate(const QString &text, const QVariantList &row, const report::ValueStyle &style = {})
{
    Formula f = Formula::parse(text);
    // The numbers are positions in the row, so they must follow the order of the values in record.
    f.bind({{QStringLiteral("TBX.NUM"), 0},
            {QStringLiteral("TBX.NAME"), 1},
            {QStringLiteral("TBX.DAY"), 2},
            {QStringLiteral("TBX.EMPTY"), 3},
            {QStringLiteral("TBX.STORED"), 4},
            {QStringLiteral("TBX.AMOUNT"), 5}});
    FormulaContext c;
    // The context holds plain pointers: row and style must live until evaluate() returns. A
    // defaulted style does, because the temporary lasts to the end of the caller's full
    // expression.
    c.row = &row;
    c.style = &style;
    return f.evaluate(c);
}

// NAME has two leading spaces and one trailing, so its length is 15 and 12 once trimmed. EMPTY is
// the Null, and STORED is a date kept as day-first text.
const QVariantList record = {qlonglong(42), QStringLiteral("  Banca Intesa "), QDate(2009, 3, 15),
                             QVariant(),    QStringLiteral("310126"),          1234.5};

} // namespace

TEST(ReportFormula, EvaluatesTheLanguageOnARecord)
{
    // Some results worked out: 15 March + 20 days is 4 April; from 1 January to 15 March there are
    // 31 + 28 + 14 = 73 days. Null spreads through comparisons and sums, but Or still gives true
    // when its other side is true. The plus binds tighter than &, so 'x' & 1 + 2 is x3. Mid counts
    // from 1: in "Banca Intesa" position 7 is the I. 1234.5 without decimals gives 1.235, the half
    // going away from zero. '311326' has month 13 and gives Null.
    const Case cases[] = {
        // comparisons, truth values and Null
        {"{tbX.NUM} = 42", true},
        {"{TBX.num} <> 42", false},
        {"{tbX.NUM} >= 42 And {tbX.NUM} < 43", true},
        {"{tbX.NUM} > 50 Or Trim({tbX.NAME}) = 'Banca Intesa'", true},
        {"Not ({tbX.NUM} <= 41)", true},
        {"{tbX.DAY} > Date(2009, 3, 14)", true},
        {"{tbX.EMPTY} = 'x'", QVariant()},
        {"{tbX.EMPTY} = 'x' Or {tbX.NUM} = 42", true},
        // arithmetic with the usual precedence; a leading minus; Null and division by zero
        {"1 + 2 * 3", 7.0},
        {"(1 + 2) * 3", 9.0},
        {"10 - 4 - 3", 3.0},
        {"12 / 4 / 3", 1.0},
        {"-{tbX.NUM} + 2", -40.0},
        {"2 * -3", -6.0},
        {"{tbX.AMOUNT} * 2 > 2000 And 1 + 1 = 2", true},
        {"{tbX.EMPTY} + 1", QVariant()},
        {"{tbX.NUM} / 0", QVariant()},
        {"'a' + 'b'", QStringLiteral("ab")},
        {"{tbX.DAY} + 20", QDate(2009, 4, 4)},
        {"{tbX.DAY} - Date(2009, 1, 1)", 73.0},
        // joining texts: numbers with the decimals they need and no grouping
        {"'N. ' & {tbX.NUM} & '/' & {tbX.AMOUNT}", QStringLiteral("N. 42/1234,5")},
        {"'L' & '’' & 'azienda'", QStringLiteral("L’azienda")},
        {"'x' & 1 + 2", QStringLiteral("x3")},
        // If … Then … Else, nested; without Else it is Null
        {"If {tbX.NUM} > 40 Then 'alto' Else 'basso'", QStringLiteral("alto")},
        {"If {tbX.EMPTY} = 1 Then 'uno' Else If {tbX.NUM} = 42 Then 'due' Else 'tre'", QStringLiteral("due")},
        {"If {tbX.NUM} < 0 Then 1", QVariant()},
        {"1 + If True Then 1 Else 2", 2.0},
        // functions
        {"IsNull({tbX.EMPTY})", true},
        {"IsNull({tbX.NUM})", false},
        {"ToText({tbX.AMOUNT})", QStringLiteral("1.234,50")},
        {"ToText({tbX.AMOUNT}, 0)", QStringLiteral("1.235")},
        {"ToText({tbX.DAY})", QStringLiteral("15/03/2009")},
        {"ToText({tbX.DAY}, 'yyyy-mm-dd')", QStringLiteral("2009-03-15")},
        {"ToText({tbX.EMPTY})", QVariant()},
        {"Left(Trim({tbX.NAME}), 5)", QStringLiteral("Banca")},
        {"Right(Trim({tbX.NAME}), 6)", QStringLiteral("Intesa")},
        {"Mid(Trim({tbX.NAME}), 7)", QStringLiteral("Intesa")},
        {"Mid(Trim({tbX.NAME}), 7, 3)", QStringLiteral("Int")},
        {"Mid('abc', 0, 9)", QStringLiteral("abc")},
        {"Left('abc', -1)", QString()},
        {"Len({tbX.NAME})", 15.0},
        {"Len(Trim({tbX.NAME}))", 12.0},
        {"UpperCase(Trim({tbX.NAME}))", QStringLiteral("BANCA INTESA")},
        {"Year({tbX.DAY}) * 100 + Month({tbX.DAY})", 200903.0},
        {"Day({tbX.DAY})", 15.0},
        {"DateFromText({tbX.STORED})", QDate(2026, 1, 31)},
        {"DateFromText('31122026')", QDate(2026, 12, 31)},
        {"DateFromText('311326')", QVariant()},
        {"Year(DateFromText({tbX.STORED}))", 2026.0},
        {"Len({tbX.EMPTY})", QVariant()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(evaluate(QString::fromUtf8(c.formula), record), c.expected) << c.formula;
}

TEST(ReportFormula, FollowsTheUsersConventions)
{
    const report::ValueStyle us = report::ValueStyle::us();
    EXPECT_EQ(evaluate(QStringLiteral("ToText({tbX.AMOUNT})"), record, us), QStringLiteral("1,234.50"));
    // Joining with & takes the decimal sign from the style but still adds no thousands separator.
    EXPECT_EQ(evaluate(QStringLiteral("'x' & {tbX.AMOUNT}"), record, us), QStringLiteral("x1234.5"));
    EXPECT_EQ(evaluate(QStringLiteral("ToText({tbX.DAY})"), record, us), QStringLiteral("03/15/2009"));
    // a US installation stores its date texts month first
    EXPECT_EQ(evaluate(QStringLiteral("DateFromText('013126')"), record, us), QDate(2026, 1, 31));
    // The record's 310126 is 31 January in the Italian style; read month first it would need a
    // month 31, so the result is Null.
    EXPECT_EQ(evaluate(QStringLiteral("DateFromText({tbX.STORED})"), record, us), QVariant());
}

TEST(ReportFormula, RefusesWhatIsOutsideTheLanguageNamingIt)
{
    const struct {
        const char *formula;
        // A fragment the error's description must contain; the rest of the message is free to
        // change.
        const char *named;
    } cases[] = {
        {"{tbX.NAME} Like 'B*'", "'Like' was not expected"},
        {"Somma({tbX.NUM})", "'Somma' is not part"},
        {"{tbX.NAME} = 'open", "closing '"},
        {"{tbX.NUM} = 1; DROP TABLE tbX", "';' is not part"},
        {"({tbX.NUM} = 1", "')' is missing"},
        {"{NUM} = 1", "is not {table.FIELD}"},
        {"Date(2009, 2, 30)", "is not a date"},
        {"{tbX.NUM} = 'a'", "number cannot be compared with a text"},
        {"{tbX.OTHER} = 1", "no field {TBX.OTHER}"},
        {"If {tbX.NUM} = 1 'a'", "If needs its Then"},
        {"Left({tbX.NAME})", "Left takes 2 argument(s)"},
        {"Mid('a', 1, 2, 3)", "Mid takes 2 to 3 arguments"},
        {"Left({tbX.NUM}, 2)", "Left takes a text, not a number"},
        {"Year({tbX.STORED})", "Year takes a date, not a text"},
        {"{tbX.NAME} - 1", "'-' cannot join a text and a number"},
        {"-{tbX.NAME}", "'-' cannot precede a text"},
        {"Sum(Count({tbX.NUM}))", "Count cannot stand inside another aggregate"},
    };
    for (const auto &c : cases) {
        try {
            evaluate(QString::fromUtf8(c.formula), record);
            // Inside the try on purpose: it records the failure for a formula that got through,
            // and the loop goes on to the next case.
            ADD_FAILURE() << c.formula << " was accepted";
        } catch (const report::ReportError &e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.named))) << e.description().toStdString();
        }
    }
}

// Aggregates over each group and over the report, wherever a formula stands: in a column,
// in a group header and in the report footer.
TEST(ReportFormula, AggregatesRunOverTheGroupAndTheReport)
{
    // An aggregate with a second argument runs over the group of that field, and without one over
    // the whole report. In the group line, the formula before the bar is the key and the one after
    // it is the text shown in the header.
    const report::ReportDefinition d = report::ReportDefinition::parse(QStringLiteral(
        "table tbM CONTABPN tbM\n"
        "group 'Banca' {tbM.BANCA} | {tbM.BANCA} & ' (' & Count({tbM.IMP}, {tbM.BANCA}) & ')'\n"
        "reportfooter left 'Media ' & ToText(Average({tbM.IMP}), 2) & ' min ' & Minimum({tbM.IMP}) & ' max ' & "
        "Maximum({tbM.IMP}) & ' primo ' & ToText(Minimum({tbM.DATA}))\n"
        "column 60 left 'Imp' {tbM.IMP}\n"
        "column 60 right 'Banca' Sum({tbM.IMP}, {tbM.BANCA})\n"
        "column 60 right 'Quota' ToText({tbM.IMP} * 100 / Sum({tbM.IMP}), 1)\n"
        "column 60 right 'Max' Maximum({tbM.IMP}, {tbM.BANCA})\n"));
    report::Report r(d, QStringLiteral("x.rpt"));
    // The groups arrive mixed and must come out gathered, A before B. The Null amount counts in no
    // aggregate: B has three rows but Count gives 2 and Sum 30 + 40 = 70, and the average is 100 /
    // 4 = 25. Its own share of the total is Null, hence the empty cell in "|70||40".
    r.bindTable(1, {{QStringLiteral("BANCA"), QStringLiteral("IMP"), QStringLiteral("DATA")},
                    {{QStringLiteral("B"), 30.0, QDate(2026, 2, 1)},
                     {QStringLiteral("A"), 10.0, QDate(2026, 1, 5)},
                     {QStringLiteral("B"), QVariant(), QDate(2026, 3, 1)},
                     {QStringLiteral("A"), 20.0, QDate(2026, 1, 9)},
                     {QStringLiteral("B"), 40.0, QDate(2025, 12, 31)}}});
    const report::PageList pages = r.render({});
    QStringList rows;
    QString line;
    int row = -1;
    // Puts the printed lines together again: neighbouring items with the same row number are
    // joined with a bar, and a new number closes the line before it.
    for (const report::PageItem &i : pages.pages[0].items) {
        if (i.kind != report::PageItem::Text ||
            (i.band != report::Band::Detail && i.band != report::Band::GroupHeader &&
             i.band != report::Band::ReportFooter))
            continue;
        if (i.row != row && row >= 0)
            rows << line;
        line = row == i.row ? line + u'|' + i.text : i.text;
        row = i.row;
    }
    // The last line has no following row to close it.
    rows << line;
    EXPECT_EQ(
        rows,
        (QStringList{QStringLiteral("Banca: A (2)"), QStringLiteral("10|30|10,0|20"), QStringLiteral("20|30|20,0|20"),
                     QStringLiteral("Banca: B (2)"), QStringLiteral("30|70|30,0|40"), QStringLiteral("|70||40"),
                     QStringLiteral("40|70|40,0|40"), QStringLiteral("Media 25,00 min 10 max 40 primo 31/12/2025")}));
    // an aggregate names a group of the report, and never selects records
    report::Report wrongGroup(report::ReportDefinition::parse(QStringLiteral(
                                  "table tbM CONTABPN tbM\ncolumn 60 left 'Imp' Sum({tbM.IMP}, {tbM.DATA})\n")),
                              QStringLiteral("x.rpt"));
    wrongGroup.bindTable(1, {{QStringLiteral("IMP"), QStringLiteral("DATA")}, {{1.0, QDate(2026, 1, 1)}}});
    // The definition is built outside the check, so it must parse; the refusal of DATA, which is
    // no group here, is expected from render().
    EXPECT_THROW(wrongGroup.render({}), report::ReportError);
    // Here the refusal comes as soon as the formula is set, before any rendering.
    EXPECT_THROW(r.setRecordSelectionFormula(QStringLiteral("{tbM.IMP} > Average({tbM.IMP})")), report::ReportError);
}

TEST(ReportFormula, ShowsValuesAsTheUserReadsThem)
{
    using report::ValueFormat;
    using report::ValueKind;
    const report::ValueStyle it = report::ValueStyle::italian(), us = report::ValueStyle::us();
    // The second member is the number of decimals, with -1 for as many as the value needs; the
    // third, when true, leaves a zero blank.
    const ValueFormat two{ValueKind::Number, 2, false}, asNeeded{ValueKind::Auto, -1, false},
        date{ValueKind::Date, -1, false};
    // A text that is no date in the installation's order is shown unchanged: 310126 stays as it is
    // in the US, where 31 cannot be a month. 50309 is completed to 050309 and prints as 05/03/2009
    // in both styles, though it is 5 March in one and May 3 in the other. -0.001 rounds to zero
    // and loses its minus sign.
    const struct {
        QVariant value;
        ValueFormat format;
        const char *italian;
        const char *american;
    } cases[] = {
        {1234567.5, two, "1.234.567,50", "1,234,567.50"},
        {-1234.5, two, "-1.234,50", "-1,234.50"},
        {-0.001, two, "0,00", "0.00"},
        {2.675, two, "2,68", "2.68"}, // rounded on its decimal text
        {1234.5, asNeeded, "1.234,5", "1,234.5"},
        {qlonglong(98765), asNeeded, "98.765", "98,765"},
        {qlonglong(12345), ValueFormat{ValueKind::Text, -1, false}, "12345", "12345"}, // a code: no grouping
        {0.0, ValueFormat{ValueKind::Number, 2, true}, "", ""},
        {QDate(2009, 3, 5), asNeeded, "05/03/2009", "03/05/2009"},
        {QDateTime(QDate(2009, 3, 5), QTime(10, 0)), asNeeded, "05/03/2009", "03/05/2009"},
        // a date stored as text, in each installation's own order (day first in Italy, month
        // first in the US), six or eight digits, a leading zero lost on the way
        {QStringLiteral("310126"), date, "31/01/2026", "310126"},
        {QStringLiteral("013126"), date, "013126", "01/31/2026"},
        {QStringLiteral("31012026"), date, "31/01/2026", "31012026"},
        {QStringLiteral("50309"), date, "05/03/2009", "05/03/2009"},
        {QStringLiteral("  "), date, "", ""},
        {QStringLiteral("310126"), asNeeded, "310126", "310126"}, // a text column keeps its text
        {qlonglong(-1), ValueFormat{ValueKind::Flag, -1, false}, "Sì", "Yes"},
        {qlonglong(0), ValueFormat{ValueKind::Flag, -1, false}, "No", "No"},
        {true, asNeeded, "Sì", "Yes"},
        {QVariant(), two, "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(report::displayText(c.value, c.format, it), QString::fromUtf8(c.italian)) << c.italian;
        EXPECT_EQ(report::displayText(c.value, c.format, us), QString::fromUtf8(c.american)) << c.american;
    }
}
