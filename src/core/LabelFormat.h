#pragma once
// The formatting of one field of a label by its layout row (`FORMATO`, `LUNGHEZZA`), before
// the field is printed.
//
// The format (trimmed; Null or empty leaves the text alone):
//   "Z…"  the "Z" is dropped (and the rest trimmed); a text that reads "0" once trimmed
//         gets a blank in place of its first character, so that a zero prints blank.
//   ">…", "YYYYMMDD", "YYYY-MM-DD" (any case), "####-##-##": the text is a stored date
//         (ddmmyy in the order of `FmtData`, or ddmmyyyy) and is written with the format
//         (">" dropped); "####-##-##" writes the date's year, month and day digits through
//         that mask ("2026-12-31"). A blank text stays as it is.
//   "<…"  the text is cut to `LUNGHEZZA` characters and trimmed, then written with the rest.
//   "W…"  a number with implied decimals: "W000000.00" writes "12,5" as "00001250" (the
//         integer part with the mask before the ".", the decimals, padded with zeros to the
//         length of the mask after it, with that mask, no separator); the decimal separator
//         of the text is "," ("." when `Iso` is "US"). Without "." the text stays as it is.
//   "X…"  the format's last character repeated `LUNGHEZZA` times is the format, and the
//         result is set right-aligned into exactly `LUNGHEZZA` characters (cut on the right
//         when longer).
//   any other format writes the text with it (vb::Format, in the installation's locale).

#include <QString>
#include <QVariant>

namespace db
{
class Recordset;
}

// The text logic on plain values. A date format on a text that is no date throws
// vb::VbError type mismatch; the text then holds what the steps before made of it.
void formatLabelText(const QVariant &formato, int lunghezza, QString &text);

// The routine on a label layout recordset positioned on the field's row. Errors go to the
// error box with "Sect. VrfFormato()" and the text keeps what was built.
void VrfFormato(db::Recordset &layout, QString &text);
