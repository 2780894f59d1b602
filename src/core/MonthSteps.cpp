#include "core/MonthSteps.h"

QDate lastDayOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QList<QDate> monthSteps(const QDate &first, int count, int monthsApart, bool toMonthEnd)
{
    QList<QDate> dates;
    if (!first.isValid() || count < 1)
        return dates;
    dates.reserve(count);
    QDate d = toMonthEnd ? lastDayOfMonth(first) : first;
    dates << d;
    for (int k = 1; k < count; ++k) {
        // QDate::addMonths keeps the day, or takes the month's last day when it has none
        d = d.addMonths(monthsApart);
        if (toMonthEnd)
            d = lastDayOfMonth(d);
        dates << d;
    }
    return dates;
}
