/*
 * Turns dates into the digit texts the tables keep and reads such texts back. Readers and writers
 * of stored texts both ask storedDatesMonthFirst, so a text is read in the order it was written.
 * The order is not cached: GLocale() is consulted at every use, so the locale must be filled
 * before the first conversion. Only styleDateText ignores it and follows the server's date style.
 */
#include "core/DateTexts.h"

#include "core/GlobalLocale.h"
#include "platform/db/DateText.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Locale.h"

namespace
{

QString storedDatePattern(bool fourDigitYear)
{
    const QString year = fourDigitYear ? QStringLiteral("yyyy") : QStringLiteral("yy");
    return (storedDatesMonthFirst() ? QStringLiteral("MMdd") : QStringLiteral("ddMM")) + year;
}

QString storedDateIn(const QString &text, bool fourDigitYear)
{
    const std::optional<QDate> date = dateOfStoredText(text);
    return date ? date->toString(storedDatePattern(fourDigitYear)) : text;
}

} // namespace

bool storedDatesMonthFirst()
{
    const QString format = GLocale().FmtData.trimmed();
    // A format that is set decides alone: "dd/mm/yyyy" stays day first even when Iso is "US". The
    // country counts only when the format is blank.
    return format.startsWith(QLatin1String("mm"), Qt::CaseInsensitive) ||
           (format.isEmpty() && GLocale().Iso == QLatin1String("US"));
}

QString storedDateText(const QDate &date)
{
    return date.toString(storedDatePattern(false));
}

std::optional<QDate> dateOfStoredText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return vb::dateFromStoredText(trimmed, storedDatesMonthFirst() ? vb::Locale::us() : vb::Locale::italian());
}

QString storedDateTextOf(const QString &text)
{
    const std::optional<QDate> date = dateOfStoredText(text);
    // Text that is no date becomes empty here, whereas storedDateIn hands it back unchanged.
    return date ? storedDateText(*date) : QString();
}

QString shortStoredDate(const QString &text)
{
    return storedDateIn(text, false);
}

QString longStoredDate(const QString &text)
{
    return storedDateIn(text, true);
}

QVariant shortStoredDateValue(const QVariant &value)
{
    return value.isNull() ? value : QVariant(shortStoredDate(value.toString()));
}

std::optional<QDate> dateOfStoredValue(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    // Real date values must not take the text route below: QVariant would turn them into ISO text,
    // year first, rather than the installation's order.
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        const QDate date = value.toDate();
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    return dateOfStoredText(value.toString());
}

QString dashedStoredDateText(const QDate &date)
{
    return date.toString(storedDatesMonthFirst() ? QStringLiteral("MM-dd-yy") : QStringLiteral("dd-MM-yy"));
}

int storedMonthPlace()
{
    // In a day-first "161226" the month "12" starts at the third character.
    return storedDatesMonthFirst() ? 1 : 3;
}

QString shownDatePattern(QChar separator, bool fourDigitYear)
{
    const QString year = fourDigitYear ? QStringLiteral("yyyy") : QStringLiteral("yy");
    // One arg call fills both %1 places: "dd%1mm%1" with '-' and a two-digit year becomes
    // "dd-mm-yy".
    return (storedDatesMonthFirst() ? QStringLiteral("mm%1dd%1") : QStringLiteral("dd%1mm%1")).arg(separator) + year;
}

QString shownDateText(const QDate &date, QChar separator, bool fourDigitYear)
{
    // the runtime's pattern in Qt's letters: months upper case
    return date.toString(shownDatePattern(separator, fourDigitYear).replace(QLatin1String("mm"), QLatin1String("MM")));
}

QString styleDateText(const QDate &date, int style)
{
    // the styles from 100 write the year in four digits, the others in two
    const QString year = style >= 100 ? QStringLiteral("yyyy") : QStringLiteral("yy");
    // An order that is neither day first nor year first is written month first.
    switch (db::dateOrderOfStyle(style)) {
    case vb::DateOrder::DayFirst:
        return date.toString(QStringLiteral("dd/MM/") + year);
    case vb::DateOrder::YearFirst:
        return date.toString(year + QStringLiteral("/MM/dd"));
    default:
        return date.toString(QStringLiteral("MM/dd/") + year);
    }
}
