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

// The date of a field's value: a date (or date-time) value as it is, a date text read in the
// installation's order (dateOfStoredText); nothing for Null, a blank or a text that is no date.
std::optional<QDate> dateOfStoredValue(const QVariant &value);

// The stored six-digit text of a date with dashes, "dd-mm-yy" ("mm-dd-yy" month first): the
// text a masked date box ("0#-##-##") writes, as the last sales' dates and the supplier prices'
// update and availability dates keep it.
QString dashedStoredDateText(const QDate &date);

// Where the two digits of the month begin (from 1) in a stored date text: 1 month first, 3 day
// first. Statements that take the month out of a stored text (SUBSTRING(DATA, …, 2)) read it
// there.
int storedMonthPlace();

// The pattern (the runtime's Format patterns) lists and prints show a date with: day, month
// and year in the installation's order ("dd-mm-yy", "mm/dd/yyyy"), `separator` between them,
// the year in four digits or two.
QString shownDatePattern(QChar separator = u'/', bool fourDigitYear = true);
// A date as lists and prints show it (shownDatePattern).
QString shownDateText(const QDate &date, QChar separator = u'/', bool fourDigitYear = true);

// A date as a statement's CONVERT(datetime, ?, style) reads it: day, month and year with
// slashes in the order of the server's date style (StileDataSql; from 100 with a four-digit
// year), whatever the pattern the dates are shown with.
QString styleDateText(const QDate &date, int style);
