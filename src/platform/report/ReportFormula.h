#pragma once
// The formula language of the reports: what record-selection formulas, formula fields,
// columns, group keys and the texts of a definition's bands are written in.
//
//   {table.FIELD}  a field of the current record      {@Name}  a formula field
//   {?Name}        a parameter                         123, 1.5, 'text', "text"
//   True, False    truth values                        Date(y, m, d)  a date
//   + - * /        arithmetic, * and / before + and -; a date plus or minus days is a date,
//                  a date minus a date is days; + also joins two texts; / by 0 is Null
//   &              joins texts (numbers and dates as the report prints them)
//   =  <>  <  >  <=  >=    And  Or  Not  ( )
//   If c Then a Else b     (without Else: Null when c is not true)
//   IsNull(x)  ToText(x)  ToText(number, decimals)  ToText(date, 'dd/mm/yyyy')
//   Left(t, n)  Right(t, n)  Mid(t, start[, length])  Len(t)  Trim(t)  UpperCase(t)
//   Year(d)  Month(d)  Day(d)  DateFromText(t)  (a stored date text, by the program's rule)
//   Sum(x)  Count(x)  Average(x)  Minimum(x)  Maximum(x)   over the whole report;
//   Sum(x, {group key}) … over the group of the current record (the key is one of the
//   report's group formulas)
//   PageNumber, TotalPageCount, PrintDate
//
// Precedence, from the loosest: Or; And; Not; comparisons; &; + and -; * and /; a leading
// minus. Keywords and names of functions are read without regard to case. A formula is
// parsed once into a tree; field references are resolved against the record layout before
// the rows are read, so evaluating a formula on a row costs no look-up by name. A Null
// operand makes arithmetic, comparisons and functions Null (IsNull excepted). Nothing of a
// formula ever becomes text of a database statement. Anything outside the language throws
// ReportError naming what was found.

#include "platform/report/ValueFormat.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace report
{

// What a formula can ask while it is evaluated.
struct FormulaContext {
    // the current record (values by column of the record layout) and its index among the
    // selected, sorted records (for aggregates over its group); either may be absent
    const QVariantList *row = nullptr;
    int record = -1;
    // formula fields and parameters by upper-case name
    const QHash<QString, const class Formula *> *formulas = nullptr;
    const QHash<QString, QVariant> *parameters = nullptr;
    // how numbers, dates and flags become text (& and ToText), and how date texts are read;
    // Italian when absent
    const ValueStyle *style = nullptr;
    int pageNumber = 0;
    int totalPageCount = 0;
    QDate printDate;
};

// What the aggregates run over: the selected, sorted records and the report's groups.
struct AggregateScope {
    const QList<QVariantList> *rows = nullptr;
    QStringList groupKeys; // the group formulas' texts, outermost first
    // [level][record]: the index of the first record of the record's group at that level
    std::vector<std::vector<int>> groupStart;
    FormulaContext context; // formula fields, parameters and style
};

class Formula
{
public:
    struct Node;

    Formula();
    ~Formula();
    Formula(Formula &&) noexcept;
    Formula &operator=(Formula &&) noexcept;

    // Parses the text; throws ReportError. An empty text (or only blanks) gives an empty
    // formula, which evaluates to Null.
    static Formula parse(const QString &text);

    bool isEmpty() const { return !root_; }
    QString text() const { return text_; }

    // The upper-case "TABLE.FIELD" names of the fields the formula reads.
    QStringList fieldNames() const;
    // Resolves each field to its column in the record layout ("TABLE.FIELD" upper case to
    // column); an unknown field throws ReportError.
    void bind(const QHash<QString, int> &layout);

    bool hasAggregates() const;
    // Computes every aggregate of the formula over the scope's records, once they are
    // selected and sorted. Throws ReportError when an aggregate names a group the report
    // does not have or meets values it cannot add.
    void computeAggregates(const AggregateScope &scope);

    // The value: a double, a QString, a QDate, a bool or Null. Throws ReportError on
    // values that cannot meet (a text compared with a number).
    QVariant evaluate(const FormulaContext &context) const;
    // The formula as a condition: Null and False are false.
    bool isTrue(const FormulaContext &context) const;

private:
    QString text_;
    std::unique_ptr<Node> root_;
};

// The same text, without blanks and in upper case: how an aggregate's group key is matched
// with the report's group formulas.
QString normalisedFormula(const QString &text);

// A text as a literal of the language: in apostrophes, or in double quotes when it holds an
// apostrophe; a text holding both is joined from quoted pieces. Whatever the text holds, the
// literal evaluates to it and to nothing else.
QString formulaTextLiteral(const QString &text);

} // namespace report
