#pragma once
// How bound controls turn field values into the texts they show and typed texts back
// into field values. Display patterns (a grid column's NumberFormat, a masked box's Format)
// are the old runtime's Format patterns; numbers and dates are read and written in the
// display locale: the installation's, which the program names as the locale's source.

#include "platform/vb/Locale.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace ui
{

// The locale of every bound control: the source's answer at each use when the program named
// a source (the installation's locale, which a change of installation changes with it), else
// the locale set by setDisplayLocale (Italian until one is set).
const vb::Locale &displayLocale();
void setDisplayLocale(const vb::Locale &locale);
void setDisplayLocaleSource(const vb::Locale &(*source)());

// The text of a value through a display pattern: Null is empty; without a pattern numbers
// are written as the runtime's CStr writes them, dates as dd/mm/yyyy, texts as they are.
// A date text shown through a date pattern ("0#-##-##") is read by the one date rule
// whatever its stored length: "31012026" shows as "31-01-26", as "310126" does. An amount
// below one shows its zero before the decimal separator ("0,10", never ",10").
QString displayText(const QVariant &value, const QString &pattern = QString());

// The patterns and masks of the six-digit date boxes and list columns ("##-##-##",
// "0#-##-##").
bool isDateTextPattern(const QString &pattern);
// The six-digit form ("ddmmyy", "mmddyy" for "US") of a date text stored with its century
// ("ddmmyyyy", or seven digits when its leading zero was lost); any other text as it is.
QString sixDigitDateText(const QString &stored);
// The text a six-digit date box writes into a field that held `stored`: the same form as
// the stored one, so that a date stored with its century keeps it ("110326" over
// "10032026" gives "11032026"; the century of the stored date stays when the two-digit
// year is unchanged, otherwise the two-digit-year rule gives it). Other texts as typed.
QString storedDateTextLike(const QString &typed, const QString &stored);

// The number a user typed, read in `locale`; where the locale's decimal separator is ","
// (Italian), a "." typed with no "," beside it is the decimal point (a number pad types "."):
// "12.50" is twelve and a half there, as "12,50" is, "1.234,50" groups thousands as the
// boxes show amounts, and "1.234.567" is no number. Nothing when the text is no number.
std::optional<double> typedNumber(const QString &text, const vb::Locale &locale);

// The field value of a typed text, by the field's data type (FieldType.h): numbers read
// in the display locale by typedNumber, truth values from -1/0 or the words True/False, dates from a date
// text; an empty text is Null for every type but text. Nothing when the text does not fit
// the type (the old controls' type mismatch).
std::optional<QVariant> valueFromText(const QString &text, int fieldType);

} // namespace ui
