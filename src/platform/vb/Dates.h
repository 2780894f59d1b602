#pragma once
// The old runtime's date rules: reading date texts (`CDate`, `IsDate`), building and taking
// dates apart (`DateSerial`, `Day`, `Month`, `Year`, `Weekday` with Sunday = 1) and day
// arithmetic (`DateAdd`, `DateDiff`).
//
// Date texts accepted, day first, or month first when the locale says so ("US"):
//   "31/12/2026", "31-12-26", "31.12.2026", "1/2/26"  day, month, year with "/", "-" or ".";
//   "311226" (ddmmyy) and "31122026" (ddmmyyyy)       six or eight digits without separators;
//   "2026-12-31"                                      a four-digit first group is year first;
// each optionally followed by a time "hh:mm" or "hh:mm:ss", with "AM"/"PM" or "A"/"P"; a
// time alone is a time of the runtime's zero date, 30 December 1899. Day and month must
// exist (31/04 is no date); unlike the runtime, day and month are never swapped to make a
// text valid, and a text of two groups ("31/12") is no date.
//
// Two-digit years, here and in `DateSerial`: 00–49 are 2000–2049, 50–99 are 1950–1999. This
// is the one rule of the system for dates written as text, the same as the data layer's
// date-text function uses in statements (db::dateFromText), so that a date text means the
// same date in a routine and in SQL. One-digit years follow the same rule; three-digit years
// are refused.

#include "platform/vb/Locale.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace vb
{

enum DayOfWeek { vbSunday = 1, vbMonday, vbTuesday, vbWednesday, vbThursday, vbFriday, vbSaturday };

// The four-digit year of a year written with one or two digits (0 to 99), by the rule above.
int fourDigitYear(int twoDigitYear);

// The order of day, month and year in a date text of three groups or without separators.
// ServerDefault: the order of the database server's own reading (style 0): month first,
// and year first without separators (yymmdd, yyyymmdd). A four-digit first group is a year
// in every order.
enum class DateOrder { DayFirst, MonthFirst, YearFirst, ServerDefault };
struct DateTextParts {
    std::optional<QDate> date; // none: the text is a time alone
    QTime time{0, 0};
};
// The one reading of date texts (above) that the routines, the data layer's date-text
// function and the window fields share; nothing when the text is no date or time.
std::optional<DateTextParts> readDateText(const QString &text, DateOrder order);

// The date (and time) a text stands for, by the rules above; nothing when it is no date.
// Date-times here carry no time zone (they are kept as UTC so that no clock change applies).
std::optional<QDateTime> parseDateTime(const QString &text, const Locale &locale = Locale::italian());
std::optional<QDate> parseDate(const QString &text, const Locale &locale = Locale::italian());
bool IsDate(const QString &text, const Locale &locale = Locale::italian());
// The date of a text; a text that is no date throws VbError type mismatch (13).
QDate CDate(const QString &text, const Locale &locale = Locale::italian());

// A stored date text: "ddmmyy" ("mmddyy" for "US") or "ddmmyyyy", also when a leading zero
// was lost on the way (five or seven digits, as the mask "0#-##-##" reads them), or any text
// parseDate accepts. Nothing when it is no date.
std::optional<QDate> dateFromStoredText(const QString &text, const Locale &locale = Locale::italian());

// The date of a year, month and day; months and days outside their range carry over
// (month 13 is January of the next year, day 0 the last day of the month before). Years 0
// to 99 are two-digit years. A result outside the years 100 to 9999 throws VbError 5.
QDate DateSerial(int year, int month, int day);

inline int Day(const QDate &d)
{
    return d.day();
}
inline int Month(const QDate &d)
{
    return d.month();
}
inline int Year(const QDate &d)
{
    return d.year();
}
// The runtime's `Date`: today, from the machine's clock (local time). Tests fix the day with
// setToday so that no result depends on when they run; an invalid date goes back to the clock.
QDate Date();
void setToday(const QDate &today);

// 1 to 7; with the default first day, Sunday is 1 and Saturday 7.
int Weekday(const QDate &d, int firstDayOfWeek = vbSunday);

// The date moved by number intervals: "yyyy" years, "q" quarters, "m" months (the day is
// cut to the month's last day: 31 January + 1 month = 28 or 29 February), "ww" weeks,
// "d", "y" or "w" days. Any other interval throws VbError 5.
QDate DateAdd(const QString &interval, int number, const QDate &date);
// Intervals from d1 to d2 (negative when d2 is earlier): "d", "y" days; "w" whole weeks;
// "m" month boundaries; "q" quarter boundaries; "yyyy" year boundaries.
int DateDiff(const QString &interval, const QDate &d1, const QDate &d2);

// The runtime's date serial: days since 30 December 1899, the time as a fraction of a day.
double toSerial(const QDateTime &dt);
inline double toSerial(const QDate &d)
{
    return toSerial(QDateTime(d, QTime(0, 0), Qt::UTC));
}
QDateTime fromSerial(double serial);

} // namespace vb
