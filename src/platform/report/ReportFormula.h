#pragma once
// The formula language of the reports: what record-selection formulas, formula fields and
// the texts of a definition's bands are written in.
//
//   {table.FIELD}  a field of the current record      {@Name}  a formula field
//   {?Name}        a parameter                         123, 1.5, 'text', "text"
//   Date(y, m, d)  a date                              True, False
//   =  <>  <  >  <=  >=    And  Or  Not  ( )           & (joins texts)
//   PageNumber, TotalPageCount, PrintDate (only in page headers and footers)
//
// Keywords and names of functions are read without regard to case. A formula is parsed
// once into a tree; field references are resolved against the record layout before the
// rows are read, so evaluating a formula on a row costs no look-up by name. Nothing of a
// formula ever becomes text of a database statement. Anything outside the language throws
// ReportError naming what was found.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace report
{

// What a formula can ask while it is evaluated.
struct FormulaContext {
    // the current record (values by column of the record layout); may be null
    const QVariantList *row = nullptr;
    // formula fields and parameters by upper-case name
    const QHash<QString, const class Formula *> *formulas = nullptr;
    const QHash<QString, QVariant> *parameters = nullptr;
    int pageNumber = 0;
    int totalPageCount = 0;
    QDate printDate;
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

    // The value: a double, a QString, a QDate, a bool or Null. Throws ReportError on
    // values that cannot meet (a text compared with a number).
    QVariant evaluate(const FormulaContext &context) const;
    // The formula as a condition: Null and False are false.
    bool isTrue(const FormulaContext &context) const;

private:
    QString text_;
    std::unique_ptr<Node> root_;
};

// The text a value shows in a report: numbers with `decimals` decimals (-1: as few as
// needed), thousands grouped; dates as dd/mm/yyyy (mm/dd/yyyy when `monthFirst`).
struct NumberStyle {
    QChar decimalPoint = u',';
    QChar thousands = u'.';
    bool monthFirst = false;
};
QString displayText(const QVariant &value, int decimals, const NumberStyle &style);

} // namespace report
