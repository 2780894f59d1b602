#pragma once
// The date-text function of the data layer: turns a date written as text (with or without
// separators) into a date, by the server dialect's style number. The same rules run in
// statements (as zdate(text, style), registered in the embedded engine and created in the
// server engine) and in C++, so that a comparison gives one answer wherever it is made.
//
// The forms accepted are those of vb::readDateText, the one reading of date texts. The
// style chooses the order: day first 3, 4, 5, 103, 104, 105, 13, 113; month first 1, 10,
// 101, 110; year first 2, 11, 12, 102, 111, 112, 20, 21, 23, 120, 121, 126; any other style
// (0) reads as the server does by default: month first, year first without separators.
// A blank text, and the date of a time alone, is 1 January 1900; a text that is no date is
// an error. The server engine's zdate is the same rules in its own language (a table test
// runs the same cases through both).

#include "platform/vb/Dates.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db
{

// The date (and time, when the text has one); nothing when the text is no valid date.
std::optional<QDateTime> dateFromText(const QString &text, int style);
// The order of a date's parts in a text of digits or of groups, by the style.
vb::DateOrder dateOrderOfStyle(int style);
// Four-digit year of a two-digit one, by the rule above.
int expandTwoDigitYear(int yy);
// Where the day, month and year stand (from 1) in a stored date text of eight digits (a
// four-digit year) or six, its digits in `layout` order: 'd' day, month, year; 'm' month,
// day, year; 'y' year, month, day.
struct DigitPlaces {
    int d = 1, m = 3, y = 5;
};
DigitPlaces digitPlaces(char layout, bool eight);
// The PostgreSQL definition of zdate(text, integer), the same rules in the server's language,
// with zdatekey (NULL where zdate raises) and the key of a stored date text by the layout of
// its digits (zdatekey_d, zdatekey_m, zdatekey_y), which filters, sorts and indexes read: one
// statement that makes them or makes them again, and builds again the indexes on them when
// the server held other definitions. None raises where the rule reads a date, none starts a
// subtransaction, so the server may read a list in parallel.
QString postgresDateTextFunction();

} // namespace db
