#pragma once
// The stored forms of the dates that tables keep as texts: six digits ("ddmmyy", "mmddyy" for
// a month-first installation) in the columns the windows edit through their date boxes, eight
// digits ("ddmmyyyy", "mmddyyyy") in the journal's entries and VAT register rows. Each column
// keeps one form, written through the one date rule of platform/vb whatever form the date came
// in (a masked box's "16/12/26", a stored "161226" or "16122026").

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// The installation writes and reads its date texts month first.
bool storedDatesMonthFirst();
// The stored six-digit text of a date.
QString storedDateText(const QDate &date);
// A date text as typed or as stored, in the stored form; "" when it is no date.
QString storedDateTextOf(const QString &text);
// The date of a date text as typed or as stored, read in the installation's order; nothing
// when it is no date.
std::optional<QDate> dateOfStoredText(const QString &text);

// A date text in the six-digit (shortStoredDate) or eight-digit (longStoredDate) stored form;
// a text that is no date (empty, or not a date in the installation's order) comes back as it
// is, so that a writer never loses what it was given.
QString shortStoredDate(const QString &text);
QString longStoredDate(const QString &text);
// A field's date value in the six-digit stored form; Null stays Null.
QVariant shortStoredDateValue(const QVariant &value);

// A date as a statement's CONVERT(datetime, ?, style) reads it: day, month and year with
// slashes in the order of the server's date style (StileDataSql; from 100 with a four-digit
// year), whatever the pattern the dates are shown with.
QString styleDateText(const QDate &date, int style);
