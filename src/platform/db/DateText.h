#pragma once
// The date-text function of the data layer: turns a date written as text (with or without
// separators) into a date, by the server dialect's style number. The same rules run in
// statements (as zdate(text, style), registered in the embedded engine and created in the
// server engine) and in C++, so that a comparison gives one answer wherever it is made.
//
// Styles: day first 3, 4, 5, 103, 104, 105, 13, 113; month first 1, 10, 101, 110; year
// first 2, 11, 12, 102, 111, 112, 20, 21, 23, 120, 121, 126. Style 0 reads year-first
// texts (four leading digits) as such and other texts month first. Texts without
// separators are read in the style's order: ddmmyy, ddmmyyyy, mmddyy, yymmdd, yyyymmdd.
// Two-digit years: 00–49 are 2000–2049, 50–99 are 1950–1999.
// A blank text is 1 January 1900; a text that is no date is an error.

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {

// The date (and time, when the text has one); nothing when the text is no valid date.
std::optional<QDateTime> dateFromText(const QString &text, int style);
// Four-digit year of a two-digit one, by the rule above.
int expandTwoDigitYear(int yy);
// The PostgreSQL definition of zdate(text, integer), the same rules in the server's language.
QString postgresDateTextFunction();

} // namespace db
