#include "core/DateTexts.h"

#include "core/GlobalLocale.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Locale.h"

bool storedDatesMonthFirst()
{
    const QString format = GLocale().FmtData.trimmed();
    return format.startsWith(QLatin1String("mm"), Qt::CaseInsensitive) ||
           (format.isEmpty() && GLocale().Iso == QLatin1String("US"));
}

QString storedDateText(const QDate &date)
{
    return date.toString(storedDatesMonthFirst() ? QStringLiteral("MMddyy") : QStringLiteral("ddMMyy"));
}

QString storedDateTextOf(const QString &text)
{
    const std::optional<QDate> date =
        vb::dateFromStoredText(text.trimmed(), storedDatesMonthFirst() ? vb::Locale::us() : vb::Locale::italian());
    return date ? storedDateText(*date) : QString();
}
