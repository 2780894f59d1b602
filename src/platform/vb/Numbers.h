#pragma once
// The old runtime's number rules: reading the leading number of a text (`Val`), the
// locale-aware conversions between texts and numbers (`CDbl`, `IsNumeric`, `CStr`), the
// whole-number functions (`Int`, `Fix`, `CInt`, `CLng`) and `Hex`.

#include "platform/vb/Locale.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace vb
{

// The number at the start of a text: blanks, tabs and line feeds are skipped anywhere,
// an optional sign, digits, one "." (always ".", whatever the locale) and an exponent
// ("E" or "D", optional sign, digits); reading stops at the first character that cannot
// continue the number. "&H" reads hexadecimal and "&O" octal digits; a value up to &HFFFF
// is a 16-bit integer ("&HFFFF" is -1), up to &HFFFFFFFF a 32-bit one.
// A text without a number gives 0.
double Val(const QString &text);

// Largest whole number not above x (Int(-2.5) = -3).
double Int(double x);
// x without its fraction, toward zero (Fix(-2.5) = -2).
double Fix(double x);
// Nearest 16-bit / 32-bit integer, halves to the even neighbour (CInt(2.5) = 2,
// CInt(3.5) = 4); out of range throws VbError overflow (6).
std::int16_t CInt(double x);
std::int32_t CLng(double x);

// A text read as a number in the locale: blanks around it, an optional sign, digits in
// which the thousands separator may stand anywhere (the runtime ignored it), one decimal
// separator, an optional exponent, or "&H"/"&O". Nothing when the text is not a number.
std::optional<double> toNumber(const QString &text, const Locale &locale = Locale::italian());
bool IsNumeric(const QString &text, const Locale &locale = Locale::italian());
// As toNumber; a text that is not a number throws VbError type mismatch (13).
double CDbl(const QString &text, const Locale &locale = Locale::italian());

// A number as text: up to 15 significant digits, the locale's decimal separator, no
// grouping, "0,5" for one half; magnitudes from 1E+15 and below 1E-04 in exponent form
// ("1E+15", "1,5E-05").
QString CStr(double x, const Locale &locale = Locale::italian());

// Upper-case hexadecimal digits of a whole number; a negative one as its 32-bit two's
// complement (Hex(-1) = "FFFFFFFF").
QString Hex(std::int64_t x);

} // namespace vb
