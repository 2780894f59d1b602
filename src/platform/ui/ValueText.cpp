/*
 * Converts between field values and the texts of controls, with one display locale for both
 * directions. displayText() sends a value through vb::Format, with extra steps for date texts and
 * for amounts below one. valueFromText() picks a parser by field type, and typedNumber() settles
 * what a typed point means. The locale and its optional source are process-wide state, consulted
 * at each conversion, so a change affects the next call but not texts already produced.
 */
#include "platform/ui/ValueText.h"

#include "platform/db/FieldType.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"

#include <QDateTime>
#include <cmath>

namespace ui
{

namespace
{
vb::Locale &localeSetting()
{
    // A function-local static is built on first use, so code that runs during static
    // initialisation elsewhere can already ask for it.
    static vb::Locale locale = vb::Locale::italian();
    return locale;
}

using LocaleSource = const vb::Locale &(*)();
LocaleSource &localeSource()
{
    static LocaleSource source = nullptr;
    return source;
}

bool isIntegerType(int t)
{
    return t == db::adSmallInt || t == db::adInteger || t == db::adTinyInt || t == db::adBigInt;
}
} // namespace

const vb::Locale &displayLocale()
{
    // A named source wins over the stored locale, so setDisplayLocale() shows no effect until the
    // source is set back to null.
    if (const LocaleSource source = localeSource())
        return source();
    return localeSetting();
}

void setDisplayLocale(const vb::Locale &locale)
{
    localeSetting() = locale;
}

void setDisplayLocaleSource(const vb::Locale &(*source)())
{
    localeSource() = source;
}

namespace
{
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

// A date text of seven or eight digits that the date rule reads, as eight digits.
std::optional<QString> centuryDateText(const QString &text)
{
    const QString t = text.trimmed();
    if (!allDigits(t) || (t.size() != 7 && t.size() != 8))
        return std::nullopt;
    // Restores a lost leading zero: "1022026" becomes "01022026". The result must still read as a
    // date, so other numbers of seven or eight digits are left alone.
    const QString eight = t.rightJustified(8, u'0');
    if (!vb::dateFromStoredText(eight, displayLocale()))
        return std::nullopt;
    return eight;
}

// A number pattern's text of an amount below one begins with the decimal separator (the
// old runtime's "#,###.#0" writes 0.1 as ",10"): the zero goes before it.
QString withLeadingZero(const QString &text)
{
    const QChar separator = displayLocale().decimalSeparator;
    if (text.startsWith(separator))
        return u'0' + text;
    // The sign has to stay in front of the added zero: "-,10" becomes "-0,10".
    if (text.startsWith(u'-') && text.mid(1).startsWith(separator))
        return QStringLiteral("-0") + text.mid(1);
    return text;
}
} // namespace

bool isDateTextPattern(const QString &pattern)
{
    return pattern == QLatin1String("##-##-##") || pattern == QLatin1String("0#-##-##");
}

QString sixDigitDateText(const QString &stored)
{
    const std::optional<QString> eight = centuryDateText(stored);
    // Drops the two century digits: "10032026" gives "1003" and "26", so "100326".
    return eight ? eight->left(4) + eight->right(2) : stored;
}

QString storedDateTextLike(const QString &typed, const QString &stored)
{
    const std::optional<QString> eight = centuryDateText(stored);
    const QString t = typed.trimmed();
    if (!eight || !allDigits(t) || t.size() != 6)
        return typed;
    // With "10031926" stored, typing "110326" keeps the year 26 and so the century 19, giving
    // "11031926". Typing "110327" changes the year, so fourDigitYear() supplies the century.
    const QString yy = t.right(2);
    const QString century =
        eight->right(2) == yy ? eight->mid(4, 2) : QString::number(vb::fourDigitYear(yy.toInt()) / 100);
    return t.left(4) + century + yy;
}

QString displayText(const QVariant &value, const QString &pattern)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Only string values take this path; a real date or a number goes to Format unchanged.
    if (isDateTextPattern(pattern) && value.typeId() == QMetaType::QString)
        return vb::Format(sixDigitDateText(value.toString()), pattern, displayLocale());
    const QString text = vb::Format(value, pattern, displayLocale());
    if (pattern.contains(u'.') && pattern.contains(u'#'))
        return withLeadingZero(text);
    return text;
}

std::optional<double> typedNumber(const QString &text, const vb::Locale &locale)
{
    // In the Italian locale "1.234" is therefore read as a little over one, not as a thousand. The
    // copy has no thousands separator, so the point cannot also act as a grouping mark.
    if (locale.decimalSeparator != u'.' && text.contains(u'.') && !text.contains(locale.decimalSeparator)) {
        vb::Locale point = locale;
        point.decimalSeparator = u'.';
        point.thousandsSeparator = QChar();
        return vb::toNumber(text, point);
    }
    return vb::toNumber(text, locale);
}

// Two empty results differ: an invalid QVariant inside the optional is Null, a valid entry, while
// an empty optional means that the text was refused.
std::optional<QVariant> valueFromText(const QString &text, int fieldType)
{
    const QString trimmed = text.trimmed();
    // Tested before the empty check, so an empty text stays a text here, and surrounding spaces
    // are kept.
    if (db::isTextType(fieldType) || fieldType == db::adEmpty)
        return QVariant(text);
    if (trimmed.isEmpty())
        return QVariant();
    if (fieldType == db::adBoolean) {
        if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        const auto n = vb::toNumber(trimmed, displayLocale());
        if (!n)
            return std::nullopt;
        // Any number other than zero counts as true, so "2" does as well as "-1".
        return QVariant(*n != 0);
    }
    if (db::isNumericType(fieldType)) {
        const auto n = typedNumber(trimmed, displayLocale());
        if (!n)
            return std::nullopt;
        // The limit lies just under the largest qint64, about 9.22e18; converting a double beyond
        // that range is undefined.
        if (isIntegerType(fieldType)) {
            // Whole-number fields take the nearest whole number, halves to the even one.
            if (std::fabs(*n) > 9.0e18)
                return std::nullopt;
            // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
            return QVariant(qint64(std::nearbyint(*n)));
        }
        return QVariant(*n);
    }
    if (db::isDateType(fieldType)) {
        const auto dt = vb::parseDateTime(trimmed, displayLocale());
        if (!dt)
            return std::nullopt;
        return QVariant(*dt);
    }
    // Types outside the groups above receive the text as typed, untrimmed.
    return QVariant(text);
}

} // namespace ui
