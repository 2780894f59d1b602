#pragma once
// The stored form of the dates that tables keep as six-digit texts ("ddmmyy", "mmddyy" for
// a month-first installation), written through the one date rule of platform/vb whatever
// form the date came in (a masked box's "16/12/26", a stored "161226" or "16122026").

#include <QDate>
#include <QString>

// The installation writes and reads its date texts month first.
bool storedDatesMonthFirst();
// The stored six-digit text of a date.
QString storedDateText(const QDate &date);
// A date text as typed or as stored, in the stored form; "" when it is no date.
QString storedDateTextOf(const QString &text);
