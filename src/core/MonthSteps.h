#pragma once
// The dates of a recurring plan that moves by whole months: each date is the previous one
// moved on by a number of months, keeping its day when the target month has it and taking
// the month's last day otherwise (31 January + 1 month = 28 or 29 February, and the next
// step starts from there). With "+ Fine mese" every date, the first included, is moved to
// the last day of its month. The treasury and the analytic contracts generate their rows
// on these dates.

#include <QDate>
#include <QList>

// The last day of the date's month.
QDate lastDayOfMonth(const QDate &date);

// `count` dates from `first`, `monthsApart` months apart; `toMonthEnd` moves each to the
// last day of its month. No date when `first` is invalid or `count` below 1.
QList<QDate> monthSteps(const QDate &first, int count, int monthsApart, bool toMonthEnd);
