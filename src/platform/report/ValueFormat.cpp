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

namespace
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

QString twoDigits(int n)
{
    return n < 10 ? u'0' + QString::number(n) : QString::number(n);
}

} // namespace

ValueStyle ValueStyle::italian()
{
    return ValueStyle();
}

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

// The digits of a value before and after the point, without sign, leading or trailing
// zeros, as the program's decimal text of it has them (15 significant digits). Most
// amounts are read here from their shortest text, which is that same text whenever it has
// 15 significant digits or fewer; the others go the long way.
void decimalDigits(double value, bool &negative, QString &integer, QString &fraction)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error == std::errc() && std::isfinite(value) && std::fabs(value) < 1e15) {
        const char *p = buffer;
        negative = *p == '-';
        if (negative)
            ++p;
        const char *point = std::find(p, static_cast<const char *>(end), '.');
        while (p < point && *p == '0')
            ++p;
        const char *last = end;
        if (point != end)
            while (last > point + 1 && last[-1] == '0')
                --last;
        int significant = 0;
        bool started = false;
        for (const char *q = p; q < last; ++q)
            if (*q != '.' && (started || *q != '0')) {
                started = true;
                ++significant;
            }
        if (significant <= 15) {
            integer = QString::fromLatin1(p, point - p);
            fraction = point == end ? QString() : QString::fromLatin1(point + 1, last - point - 1);
            if (fraction == u"0" || last == point + 1)
                fraction.clear();
            return;
        }
    }
    const vb::DecimalText d = vb::DecimalText::fromDouble(value);
    negative = d.negative();
    integer = d.integerDigits();
    fraction = d.fractionDigits();
}

// Rounds the digits to `decimals` places, half away from zero.
void roundDigits(QString &integer, QString &fraction, int decimals)
{
    if (fraction.size() <= decimals)
        return;
    const bool up = fraction[decimals] >= u'5';
    fraction.truncate(decimals);
    if (!up)
        return;
    QString digits = integer + fraction;
    qsizetype i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    if (i < 0)
        digits.prepend(u'1');
    integer = digits.left(digits.size() - decimals);
    fraction = digits.right(decimals);
}

} // namespace

QString numberText(double value, int decimals, const ValueStyle &style, bool grouped)
{
    bool negative = false;
    QString integer, fraction;
    decimalDigits(value, negative, integer, fraction);
    roundDigits(integer, fraction, decimals < 0 ? 6 : decimals);
    while (!integer.isEmpty() && integer[0] == u'0')
        integer.remove(0, 1);
    if (decimals < 0)
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
    const bool zero =
        integer.isEmpty() && !std::any_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c != u'0'; });
    QString out;
    out.reserve(integer.size() + integer.size() / 3 + fraction.size() + 3);
    if (negative && !zero)
        out += u'-';
    if (integer.isEmpty()) {
        out += u'0';
    } else if (!grouped) {
        out += integer;
    } else {
        const qsizetype n = integer.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                out += style.thousands;
            out += integer[i];
        }
    }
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
    const auto d = vb::dateFromStoredText(text, style.storedMonthFirst ? vb::Locale::us() : vb::Locale::italian());
    return d ? *d : QDate();
}

QVariant typedValue(const QVariant &value, const ValueFormat &format, const ValueStyle &style)
{
    if (value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (format.kind == ValueKind::Date && value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return QVariant();
        const QDate d = dateOfText(text, style);
        return d.isValid() ? QVariant(d) : value;
    }
    if (format.kind == ValueKind::Flag && isNumberValue(value))
        return value.toDouble() != 0;
    if (isNumberValue(value))
        return value.toDouble();
    return value;
}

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
        if (format.blankZero && !typed.toBool())
            return QString();
        return typed.toBool() ? style.yes : style.no;
    default:
        return typed.toString();
    }
}

} // namespace report
