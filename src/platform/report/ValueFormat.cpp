/*
 * Turns a raw value into the text a report prints. displayText has typedValue bring the value to a
 * number, a date, a flag, a text or Null, and the type that comes out decides whether numberText,
 * dateText or the flag words print it. Numbers pass through decimal text, so that rounding works
 * on decimal digits and not on the double's binary fraction. The functions keep no state: the
 * column's wishes come in as a ValueFormat, the user's conventions as a ValueStyle.
 */
#include "platform/report/ValueFormat.h"

#include "platform/vb/Dates.h"
#include "platform/vb/DecimalText.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace report
{

bool isNumberValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

namespace
{

QString twoDigits(int n)
{
    return n < 10 ? u'0' + QString::number(n) : QString::number(n);
}

} // namespace

ValueStyle ValueStyle::italian()
{
    return ValueStyle();
}

// Changes only what differs from the defaults, which are the Italian ones; "No" is the same word
// in both.
ValueStyle ValueStyle::us()
{
    ValueStyle s;
    s.decimalPoint = u'.';
    s.thousands = u',';
    s.monthFirst = true;
    s.storedMonthFirst = true;
    s.yes = QStringLiteral("Yes");
    s.continued = QStringLiteral("(continued)");
    return s;
}

namespace
{

// The value's decimal text as the program rounds it (15 significant digits). Most amounts
// are read from their shortest text, which is that same text whenever it has 15
// significant digits or fewer; the others go the long way.
vb::DecimalText decimalTextOf(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // A number too long for the buffer, such as 1e-300, sets the error, but infinity and NaN do
    // not and need their own test. From 1e15 up the integer part alone has 16 digits.
    if (error == std::errc() && std::isfinite(value) && std::fabs(value) < 1e15) {
        int significant = 0;
        bool started = false;
        const char *last = end;
        // Zeros at the end are left out of the count only after a decimal point; those of 1200
        // belong to the number.
        if (std::find(static_cast<const char *>(buffer), static_cast<const char *>(end), '.') != end)
            while (last[-1] == '0')
                --last;
        // Zeros before the first other digit do not count: 0.0012 has two significant digits.
        for (const char *q = buffer; q < last; ++q)
            if (*q >= '0' && *q <= '9' && (started || *q != '0')) {
                started = true;
                ++significant;
            }
        // 0.1 + 0.2 is written 0.30000000000000004, 17 digits, and so is left to fromDouble, as is
        // a text that fromPlainText does not take.
        if (significant <= 15)
            if (const auto d = vb::DecimalText::fromPlainText(QString::fromLatin1(buffer, end - buffer)))
                return *d;
    }
    return vb::DecimalText::fromDouble(value);
}

} // namespace

QString numberText(double value, int decimals, const ValueStyle &style, bool grouped)
{
    // With negative decimals the number is rounded to 6 places, and no zeros are added further
    // down.
    const vb::DecimalText d = decimalTextOf(value).rounded(decimals < 0 ? 6 : decimals);
    const QString &integer = d.integerDigits();
    QString out;
    out.reserve(integer.size() + integer.size() / 3 + 10);
    // Tested after the rounding: -0.001 with two decimals is zero by now and prints 0,00 without a
    // minus.
    if (d.negative() && !d.isZero())
        out += u'-';
    if (integer.isEmpty()) {
        out += u'0';
    } else if (!grouped) {
        out += integer;
    } else {
        const qsizetype n = integer.size();
        for (qsizetype i = 0; i < n; ++i) {
            // A separator goes before a digit when the digits left, itself included, are a
            // multiple of three: 1234567 gets one at i = 1 and i = 4, giving 1.234.567.
            if (i > 0 && (n - i) % 3 == 0)
                out += style.thousands;
            out += integer[i];
        }
    }
    QString fraction = d.fractionDigits();
    // Fills up to the decimals asked for: a fraction "5" with two decimals becomes "50".
    if (decimals > 0 && fraction.size() < decimals)
        fraction += QString(decimals - fraction.size(), u'0');
    if (!fraction.isEmpty())
        out += style.decimalPoint + fraction;
    return out;
}

QString dateText(const QDate &date, const ValueStyle &style)
{
    if (!date.isValid())
        return QString();
    const QString day = twoDigits(date.day()), month = twoDigits(date.month());
    const QString year = QString::number(date.year()).rightJustified(4, u'0');
    return style.monthFirst ? month + u'/' + day + u'/' + year : day + u'/' + month + u'/' + year;
}

QDate dateOfText(const QString &text, const ValueStyle &style)
{
    // The reading order is storedMonthFirst, not the monthFirst of printing; a style may set the
    // two differently.
    const auto d = vb::dateFromStoredText(text, style.storedMonthFirst ? vb::Locale::us() : vb::Locale::italian());
    return d ? *d : QDate();
}

QVariant typedValue(const QVariant &value, const ValueFormat &format, const ValueStyle &style)
{
    if (value.isNull())
        return QVariant();
    // The time of day is dropped here.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (format.kind == ValueKind::Date && value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return QVariant();
        // A text that is no date is returned as it came, so the report still shows what was
        // stored.
        const QDate d = dateOfText(text, style);
        return d.isValid() ? QVariant(d) : value;
    }
    // Must come before the general number case, which would return the flag column's number as a
    // double.
    if (format.kind == ValueKind::Flag && isNumberValue(value))
        return value.toDouble() != 0;
    if (isNumberValue(value))
        return value.toDouble();
    return value;
}

// Expects a value that typedValue returned: an int not yet made a double would count as text.
ValueKind kindOf(const QVariant &typed, const ValueFormat &format)
{
    switch (typed.typeId()) {
    case QMetaType::Double:
        return format.kind == ValueKind::Text ? ValueKind::Text : ValueKind::Number;
    case QMetaType::QDate:
        return ValueKind::Date;
    case QMetaType::Bool:
        return ValueKind::Flag;
    default:
        return ValueKind::Text;
    }
}

QString displayText(const QVariant &value, const ValueFormat &format, const ValueStyle &style)
{
    const QVariant typed = typedValue(value, format, style);
    if (typed.isNull())
        return QString();
    switch (typed.typeId()) {
    case QMetaType::Double: {
        const double v = typed.toDouble();
        // Looks at the value before rounding: 0.001 with two decimals is not hidden and prints
        // 0,00.
        if (format.blankZero && v == 0)
            return QString();
        // a code or a number shown as text: its digits, with no grouping
        if (format.kind == ValueKind::Text)
            return numberText(v, format.decimals, style, false);
        return numberText(v, format.decimals, style);
    }
    case QMetaType::QDate:
        return dateText(typed.toDate(), style);
    case QMetaType::Bool:
        // With blankZero a false flag prints nothing instead of the style's "no".
        if (format.blankZero && !typed.toBool())
            return QString();
        return typed.toBool() ? style.yes : style.no;
    default:
        return typed.toString();
    }
}

} // namespace report
