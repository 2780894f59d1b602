/*
 * Turns one field's text into its printed form, as its layout format directs. A leading "Z" is
 * dealt with first and removed, so what follows it is again a complete format; the date, "W", "X"
 * and plain cases are then tried in that order, and the first that fits finishes the work. Dates
 * and decimals are read through the locale that labelLocale builds from the installation's
 * globals.
 */
#include "core/LabelFormat.h"

#include "core/GlobalLocale.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

namespace
{

// The locale of the installation, with day and month in the order of the stored dates.
vb::Locale labelLocale()
{
    vb::Locale locale = vb::Locale::forIso(GLocale().Iso);
    const QString order = GLocale().FmtData.trimmed();
    // FmtData overrides the day and month order of the country code; when it is blank, the
    // country's own order stands.
    if (!order.isEmpty())
        locale.monthFirst = order.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
    return locale;
}

bool isDateFormat(const QString &format)
{
    const QString upper = format.toUpper();
    // The "<" formats pass this test although their text need not be a date; formatLabelText
    // branches them off before storedDate could throw.
    return format.startsWith(u'>') || format.startsWith(u'<') || upper == QLatin1String("YYYYMMDD") ||
           upper == QLatin1String("YYYY-MM-DD") || format == QLatin1String("####-##-##");
}

// A stored date text read through the mask "0#-##-##" (or as eight digits).
QDate storedDate(const QString &text, const vb::Locale &locale)
{
    // The leading 0 of the mask restores a day's lost zero: "50126" becomes "05-01-26" before it
    // is parsed.
    if (const auto d = vb::parseDate(vb::Format(text, QStringLiteral("0#-##-##"), locale), locale))
        return *d;
    if (const auto d = vb::dateFromStoredText(text, locale))
        return *d;
    throw vb::VbError::typeMismatch();
}

} // namespace

void formatLabelText(const QVariant &formato, int lunghezza, QString &text)
{
    QString format = formato.isNull() ? QString() : vb::Trim(formato.toString());
    if (format.isEmpty())
        return;
    const vb::Locale locale = labelLocale();

    if (format.startsWith(u'Z')) {
        format = vb::Trim(format.mid(1));
        if (vb::Trim(text) == QLatin1String("0"))
            text = u' ' + vb::Mid(text, 2);
    }

    if (isDateFormat(format)) {
        if (format.startsWith(u'>'))
            format = format.mid(1);
        if (format.startsWith(u'<')) {
            text = vb::Trim(vb::Left(text, lunghezza));
            text = vb::Format(text, format.mid(1), locale);
            return;
        }
        if (vb::Trim(text).isEmpty())
            return;
        const QDate date = storedDate(vb::Trim(text), locale);
        if (format == QLatin1String("####-##-##"))
            text = vb::Format(vb::Format(date, QStringLiteral("yyyymmdd")).toDouble(), format, locale);
        else
            text = vb::Format(date, format, locale);
        return;
    }

    if (format.startsWith(u'W')) {
        format = format.mid(1);
        const int point = vb::InStr(format, QStringLiteral("."));
        if (point == 0)
            return;
        const QString intFormat = vb::Left(format, point - 1);
        const QString decFormat = vb::Mid(format, point + 1);
        const QString separator = locale.decimalSeparator;
        // A whole number gets a zero decimal so that the split below finds a separator: "12"
        // becomes "12,0".
        if (vb::InStr(text, separator) == 0)
            text += separator + QStringLiteral("0");
        const int at = vb::InStr(text, separator);
        const QString intPart = vb::Left(text, at - 1);
        QString decPart = vb::Mid(text, at + 1);
        // Zeros go on the right because decPart is formatted as a number of its own: the "5" of
        // "12,5" would otherwise print as "05" under "00", which means 12,05.
        if (decPart.size() < decFormat.size())
            decPart += vb::String(int(decFormat.size() - decPart.size()), QChar(u'0'));
        text = vb::Format(intPart, intFormat, locale) + vb::Format(decPart, decFormat, locale);
        return;
    }

    if (format.startsWith(u'X')) {
        // "X0" with a length of 5 gives the format "00000", so "42" is written "00042".
        const QString written = vb::Format(text, vb::String(lunghezza, vb::Right(format, 1)), locale);
        // Right-aligned in exactly lunghezza characters; a longer text keeps its start.
        text = written.size() >= lunghezza ? vb::Left(written, lunghezza)
                                           : vb::Space(lunghezza - int(written.size())) + written;
        return;
    }

    text = vb::Format(text, format, locale);
}
