/*
 * Reads date texts into dates and does the runtime's date arithmetic and serial conversion.
 * parseDate, IsDate, CDate and dateFromStoredText all end in parseDateTime and so in readDateText,
 * which splits a text into a date part and a time part and hands each to its own parser. A text
 * that cannot be read travels back as an empty optional, and CDate is the one that turns this into
 * a thrown error. The arithmetic functions work on QDate values and throw invalidCall for
 * arguments they refuse. The only state kept between calls is the day set by setToday and read by
 * Date.
 */
#include "platform/vb/Dates.h"

#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QList>
#include <cmath>

namespace vb
{

namespace
{

// Serial 0, so 1 January 1900 is serial 2. Format.cpp spells out the same date in generalDate and
// in the QTime overload of Format, and a change here has to be made there too.
const QDate zeroDate(1899, 12, 30);

bool allDigits(const QString &s)
{
    // An empty text must fail here: in parseTimePart the parts of "10:" are "10" and "", and toInt
    // would quietly read the second as 0.
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

VbError invalidCall()
{
    return VbError(errInvalidCall, QStringLiteral("Invalid procedure call or argument"));
}

// A year written with 1, 2 or 4 digits; -1 for any other width.
int yearOf(const QString &digits)
{
    // Four digits are taken as written, so "0026" is the year 26 and not 2026.
    if (digits.size() == 4)
        return digits.toInt();
    if (digits.size() == 1 || digits.size() == 2)
        return fourDigitYear(digits.toInt());
    return -1;
}

std::optional<QDate> parseDatePart(const QString &s, DateOrder order)
{
    QString day, month, year;
    if (allDigits(s)) {
        // Six digits hold a two-digit year, eight a four-digit one; no other length can be split
        // without guessing. dateFromStoredText pads five and seven digits before it comes here.
        if (s.size() != 6 && s.size() != 8)
            return std::nullopt;
        if (order == DateOrder::YearFirst || order == DateOrder::ServerDefault) {
            // The year takes what month and day leave over: 2 digits of "261231", 4 of "20261231".
            const qsizetype ylen = s.size() - 4;
            year = s.left(ylen);
            month = s.mid(ylen, 2);
            day = s.mid(ylen + 2, 2);
        } else {
            day = s.mid(0, 2);
            month = s.mid(2, 2);
            year = s.mid(4);
            if (order == DateOrder::MonthFirst)
                std::swap(day, month);
        }
    } else {
        QList<QString> groups;
        QString current;
        for (QChar c : s) {
            if (isAsciiDigit(c)) {
                current += c;
            } else if (c == u'/' || c == u'-' || c == u'.') {
                // Refuses a leading or doubled separator, as in "/12/2026" or "31//2026"; the same
                // test after the loop refuses a trailing one.
                if (current.isEmpty())
                    return std::nullopt;
                groups << current;
                current.clear();
            } else {
                return std::nullopt;
            }
        }
        if (current.isEmpty())
            return std::nullopt;
        groups << current;
        if (groups.size() != 3)
            return std::nullopt;
        // A four-digit first group wins over the order asked for, so "2026-12-31" reads alike in
        // all of them. Under YearFirst a short first group is a year as well: "26-12-31" is 31
        // December 2026.
        if (groups[0].size() == 4 || order == DateOrder::YearFirst) {
            year = groups[0];
            month = groups[1];
            day = groups[2];
        } else {
            day = groups[0];
            month = groups[1];
            year = groups[2];
            // ServerDefault puts the month first here, but the year first in the branch without
            // separators, so it is tested in both places.
            if (order == DateOrder::MonthFirst || order == DateOrder::ServerDefault)
                std::swap(day, month);
        }
    }
    // Refuses groups such as "031", which toInt would accept as 31.
    if (day.size() > 2 || month.size() > 2)
        return std::nullopt;
    const int y = yearOf(year);
    if (y < 0)
        return std::nullopt;
    // QDate does the calendar check: month 13, 31 April, or 29 February outside a leap year give
    // an invalid date and so no result.
    const QDate d(y, month.toInt(), day.toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// "h:mm", "h:mm:ss", optionally followed by AM/PM or A/P (with or without a blank).
std::optional<QTime> parseTimePart(QString s)
{
    s = s.trimmed();
    int half = 0; // 0 none, 1 AM, 2 PM
    const QString upper = s.toUpper();
    for (const auto &[suffix, kind] : {std::pair{QStringLiteral("AM"), 1}, std::pair{QStringLiteral("PM"), 2},
                                       std::pair{QStringLiteral("A"), 1}, std::pair{QStringLiteral("P"), 2}}) {
        // The test runs on the upper-case copy, so "pm" and "p" count too, while the cut is made
        // on s itself. The second trim removes the blank in "10:30 PM".
        if (upper.endsWith(suffix)) {
            half = kind;
            s.chop(suffix.size());
            s = s.trimmed();
            break;
        }
    }
    const QStringList parts = s.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    // Seconds stay 0 when the text has only hours and minutes.
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!allDigits(parts[i]) || parts[i].size() > 2)
            return std::nullopt;
        values[i] = parts[i].toInt();
    }
    int hour = values[0];
    if (half != 0) {
        // With a marker the hour must be on the 12-hour clock: "0:30 AM" and "13:00 PM" are
        // refused. Without one, QTime's own check allows 0 to 23.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives
        // 12, 1 PM gives 13.
        hour = hour % 12 + (half == 2 ? 12 : 0);
    }
    const QTime t(hour, values[1], values[2]);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace

int fourDigitYear(int twoDigitYear)
{
    return twoDigitYear < 50 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

std::optional<DateTextParts> readDateText(const QString &text, DateOrder order)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // A "T" between an ISO date and its time counts as a blank.
    const qsizetype t = s.indexOf(u'T');
    // Digits are required on both sides, so a T inside a word is left alone and the text fails
    // later as no date.
    if (t > 0 && t + 1 < s.size() && isAsciiDigit(s.at(t - 1)) && isAsciiDigit(s.at(t + 1)))
        s[t] = u' ';
    QString datePart = s;
    QString timePart;
    // Only a colon marks a time. "10 PM" has none, so it goes to parseDatePart as a whole and is
    // refused.
    if (s.contains(u':')) {
        const qsizetype blank = s.indexOf(u' ');
        const qsizetype colon = s.indexOf(u':');
        // The blank has to come before the colon to separate date and time. In "10:30 PM" it comes
        // after, so the whole text is a time; in "31/12/2026 10:30 PM" the first blank splits and
        // the second stays with the time.
        if (blank > 0 && blank < colon) {
            datePart = s.left(blank);
            timePart = s.mid(blank + 1);
        } else {
            datePart.clear();
            timePart = s;
        }
    }
    DateTextParts parts;
    if (!datePart.isEmpty()) {
        parts.date = parseDatePart(datePart, order);
        if (!parts.date)
            return std::nullopt;
    }
    if (!timePart.isEmpty()) {
        const auto tm = parseTimePart(timePart);
        if (!tm)
            return std::nullopt;
        parts.time = *tm;
    }
    return parts;
}

std::optional<QDateTime> parseDateTime(const QString &text, const Locale &locale)
{
    const auto parts = readDateText(text, locale.monthFirst ? DateOrder::MonthFirst : DateOrder::DayFirst);
    if (!parts)
        return std::nullopt;
    // A time alone lands on the zero date, so IsDate accepts "10:30" and parseDate returns 30
    // December 1899 for it.
    return QDateTime(parts->date.value_or(zeroDate), parts->time, Qt::UTC);
}

std::optional<QDate> parseDate(const QString &text, const Locale &locale)
{
    const auto dt = parseDateTime(text, locale);
    if (!dt)
        return std::nullopt;
    return dt->date();
}

bool IsDate(const QString &text, const Locale &locale)
{
    return parseDateTime(text, locale).has_value();
}

QDate CDate(const QString &text, const Locale &locale)
{
    const auto d = parseDate(text, locale);
    if (!d)
        throw VbError::typeMismatch();
    return *d;
}

std::optional<QDate> dateFromStoredText(const QString &text, const Locale &locale)
{
    const QString s = text.trimmed();
    // The lost zero belongs to the first field: "10126" becomes "010126", 1 January 2026, and
    // "1012026" becomes "01012026".
    if (allDigits(s) && (s.size() == 5 || s.size() == 7))
        return parseDate(u'0' + s, locale);
    return parseDate(s, locale);
}

QDate DateSerial(int year, int month, int day)
{
    // Done before the carry, so year 99 with month 13 is January 2000.
    if (year >= 0 && year <= 99)
        year = fourDigitYear(year);
    // Carry months over into years, then days over into months.
    const long long months = static_cast<long long>(year) * 12 + (month - 1);
    // Rounds down for negative totals as well, which keeps m within 1 to 12. For 2026 and month 0,
    // months is 24311, y is 2025 and m is 12, December 2025.
    const long long y = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int m = int(months - y * 12) + 1;
    // Checked on the wide value, before the cast to int and before QDate is built.
    if (y < 100 || y > 9999)
        throw invalidCall();
    // Starts from the first of the month so that any day number carries: March with day 0 is the
    // last day of February.
    const QDate d = QDate(int(y), m, 1).addDays(day - 1);
    // The days may have crossed the limit after the first check: 32 December 9999 falls in the
    // year 10000.
    if (d.year() < 100 || d.year() > 9999)
        throw invalidCall();
    return d;
}

namespace
{
QDate &fixedToday()
{
    // Starts as an invalid date, which Date takes to mean that the clock counts.
    static QDate day;
    return day;
}
} // namespace

QDate Date()
{
    return fixedToday().isValid() ? fixedToday() : QDate::currentDate();
}

void setToday(const QDate &today)
{
    fixedToday() = today;
}

int Weekday(const QDate &d, int firstDayOfWeek)
{
    // QDate counts Monday 1 to Sunday 7; the remainder brings Sunday to the front.
    const int fromSunday = d.dayOfWeek() % 7 + 1; // Sunday 1 … Saturday 7
    if (firstDayOfWeek < vbSunday || firstDayOfWeek > vbSaturday)
        firstDayOfWeek = vbSunday;
    // Adding 7 keeps the difference from going negative: a Sunday with Monday as first day is (1 -
    // 2 + 7) % 7 + 1 = 7.
    return (fromSunday - firstDayOfWeek + 7) % 7 + 1;
}

QDate DateAdd(const QString &interval, int number, const QDate &date)
{
    const QString i = interval.toLower();
    if (i == QLatin1String("yyyy"))
        return date.addYears(number);
    if (i == QLatin1String("q"))
        return date.addMonths(3 * number);
    if (i == QLatin1String("m"))
        return date.addMonths(number);
    if (i == QLatin1String("ww"))
        return date.addDays(7LL * number);
    // "w" moves by single days here, whereas in DateDiff it counts whole weeks.
    if (i == QLatin1String("d") || i == QLatin1String("y") || i == QLatin1String("w"))
        return date.addDays(number);
    throw invalidCall();
}

int DateDiff(const QString &interval, const QDate &d1, const QDate &d2)
{
    const QString i = interval.toLower();
    if (i == QLatin1String("d") || i == QLatin1String("y"))
        return int(d1.daysTo(d2));
    // The division cuts towards zero: 13 days are 1 week and -13 days are -1.
    if (i == QLatin1String("w"))
        return int(d1.daysTo(d2) / 7);
    // The day of the month plays no part: 31 January to 1 February is 1, and 1 to 31 January is 0.
    if (i == QLatin1String("m"))
        return (d2.year() - d1.year()) * 12 + d2.month() - d1.month();
    // Quarters are numbered 0 to 3 within a year. December 2025 to January 2026 is 4 + 0 - 3 = 1.
    if (i == QLatin1String("q"))
        return (d2.year() - d1.year()) * 4 + (d2.month() - 1) / 3 - (d1.month() - 1) / 3;
    if (i == QLatin1String("yyyy"))
        return d2.year() - d1.year();
    throw invalidCall();
}

double toSerial(const QDateTime &dt)
{
    const double days = double(zeroDate.daysTo(dt.date()));
    const double fraction = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the zero date the fraction still counts away from it (-1.25 is 29/12/1899 06:00).
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime fromSerial(double serial)
{
    // Cutting towards zero matches toSerial: -1.25 splits into day -1 and 0.25 of a day, 29
    // December 1899 06:00. The serial must be finite and within the range of qint64, which callers
    // have to see to.
    const double days = std::trunc(serial);
    const double fraction = std::fabs(serial - days);
    int msecs = int(std::llround(fraction * 86400000.0));
    // Round to the second, as the runtime shows times.
    msecs = int(std::llround(msecs / 1000.0)) * 1000;
    QDate date = zeroDate.addDays(qint64(days));
    // Rounding to seconds can reach 24:00, which QTime cannot hold. A serial of 1.999999 becomes
    // midnight of day 2, and -1.999999 midnight of day -2, so the carry follows the sign.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        date = date.addDays(serial < 0 ? -1 : 1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs), Qt::UTC);
}

} // namespace vb
