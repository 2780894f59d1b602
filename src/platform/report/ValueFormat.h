#pragma once
// How a value prints in a report: by its kind (text, number, date, yes/no flag), in the
// user's conventions (1.234,56 and dd/mm/yyyy, or 1,234.56 and mm/dd/yyyy), with the
// catalogue's words for flags and for a group continued on a new page.

#include <QChar>
#include <QString>
#include <QVariant>

namespace report
{

// The kind of a column's values. Auto takes it from each value: numbers print as numbers,
// dates as dates, truth values as flags, anything else as text. A date stored as text
// ("310126", "31012026") prints as a date only in a column that says so.
enum class ValueKind { Auto, Text, Number, Date, Flag };

struct ValueFormat {
    ValueKind kind = ValueKind::Auto;
    int decimals = -1;      // numbers: -1 as many as the value needs (at most 6)
    bool blankZero = false; // a zero prints as nothing
};

struct ValueStyle {
    QChar decimalPoint = u',';
    QChar thousands = u'.';
    bool monthFirst = false;       // dates print mm/dd/yyyy
    bool storedMonthFirst = false; // date texts are stored month first ("mmddyy")
    QString yes = QStringLiteral("Sì");
    QString no = QStringLiteral("No");
    QString continued = QStringLiteral("(segue)"); // after a group header repeated on a new page

    // Italian: 1.234,56, dd/mm/yyyy, stored day first. US: 1,234.56, mm/dd/yyyy, stored
    // month first. The words stay to be set from the catalogue.
    static ValueStyle italian();
    static ValueStyle us();
};

// The value as the column holds it: a number (double), a date (QDate), a flag (bool), a
// text, or Null. A date text of a date column becomes its date; a text that is no date
// stays text.
QVariant typedValue(const QVariant &value, const ValueFormat &format, const ValueStyle &style);

// Whether a value is a number, of any width.
bool isNumberValue(const QVariant &value);

// The kind a value prints as in a column of `format`.
ValueKind kindOf(const QVariant &typed, const ValueFormat &format);

// The printed text of a value of a column; Null (and a zero the column hides) prints as
// nothing.
QString displayText(const QVariant &value, const ValueFormat &format, const ValueStyle &style);

// A number with `decimals` decimals (-1: as many as it needs, at most 6), rounded half away
// from zero on its decimal text, thousands grouped unless `grouped` is false.
QString numberText(double value, int decimals, const ValueStyle &style, bool grouped = true);
// A date in the style's order, dd/mm/yyyy or mm/dd/yyyy.
QString dateText(const QDate &date, const ValueStyle &style);
// The date a stored date text stands for, read by the program's one date rule in the
// style's stored order; an invalid QDate when it is no date.
QDate dateOfText(const QString &text, const ValueStyle &style);

} // namespace report
