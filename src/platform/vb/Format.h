#pragma once
// The old runtime's `Format`: a value written through a display pattern.
//
// Number patterns ("#,###.#0", "#,##0.00", "000", "0#-##-##", "##-##-##", "0#/##/##" …):
//   - "0" shows a digit or 0, "#" a digit or nothing. Integer digits are set from the right;
//     digits beyond the placeholders go in at the leftmost one; every placeholder right of
//     the leftmost "0" shows a digit ("000" writes 5 as "005", "#,###" writes 0 as "").
//   - "." is the decimal point, written as the locale's separator. The number is rounded
//     half away from zero to as many decimals as placeholders follow the point, on its
//     decimal text (15 significant digits), never on the binary value: 2.675 with "0.00"
//     is "2,68". Decimals are shown up to the last "0" placeholder or the last digit that is
//     not 0, whichever is further right ("#,###.#0" always shows two decimals; 0.5 is ",50").
//   - A "," before the point groups the integer digits by three with the locale's
//     thousands separator. "%" multiplies by 100 and is written.
//   - Anything else is written as it stands ("-", "/", blanks …); "\x" writes x and "…" in
//     double quotes is written as it stands.
//   - Up to three sections separated by ";": positive; negative (written without a sign);
//     zero. With one section a negative number gets a leading "-", unless it rounds to zero
//     (no "-0,00").
// Date patterns: d dd ddd dddd, m mm mmm mmmm (month, or minutes right after h/hh or right
//   before s/ss), yy yyyy (y alone: day of the year), h hh, n nn (minutes), s ss, w (weekday,
//   Sunday 1), ww (week of the year), q (quarter), AM/PM am/pm A/P a/p (12-hour clock), "/"
//   and ":" as the locale's separators. Letters are read without regard to case
//   ("YYYYMMDD", "dd-MM-yy"); names come from the locale ("dicembre", "lunedì").
// Text patterns: "@" a character or a blank, "&" a character or nothing, filled from the
//   right ("!" fills from the left); "<" writes the text in lower case, ">" in upper case.
// An empty pattern writes a number as `CStr` does and a date as dd/mm/yyyy (mm/dd/yyyy for
// "US"), with hh:mm:ss when it has a time.
//
// Texts are read as the pattern needs them: as a number in the locale for a number pattern,
// as a date (Dates.h: "31/12/2026", "311226" …) or else a date serial number for a date
// pattern. A text that cannot be read is returned unchanged. Numbers written with a date
// pattern are date serials; dates written with a number pattern are their serial number.
// Not supported: exponent patterns ("0.00E+00"), scaling commas, named formats ("Standard").

#include "platform/vb/Locale.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <type_traits>

namespace vb
{

QString Format(double value, const QString &pattern = QString(), const Locale &locale = Locale::italian());
// Whole numbers of any width (also a literal 0, which would otherwise be taken for a null text).
template <typename Integer>
requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) inline QString
    Format(Integer value, const QString &pattern = QString(), const Locale &locale = Locale::italian())
{
    return Format(double(value), pattern, locale);
}
QString Format(const QString &text, const QString &pattern = QString(), const Locale &locale = Locale::italian());
inline QString Format(const char *text, const QString &pattern = QString(), const Locale &locale = Locale::italian())
{
    return Format(QString::fromUtf8(text), pattern, locale);
}
QString Format(const QDateTime &value, const QString &pattern = QString(), const Locale &locale = Locale::italian());
QString Format(const QDate &date, const QString &pattern = QString(), const Locale &locale = Locale::italian());
// A time alone is a time of the runtime's zero date.
QString Format(const QTime &time, const QString &pattern = QString(), const Locale &locale = Locale::italian());
// A value of a field or a control: Null gives "", true is -1, numbers, dates and texts as above.
QString Format(const QVariant &value, const QString &pattern = QString(), const Locale &locale = Locale::italian());

} // namespace vb
