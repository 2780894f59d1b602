#pragma once
// The field printer of the character-grid prints: one value at one cell of the page (120 ×
// 240 twips; 87 twips wide compressed), formatted by its format text and printed on the
// current printer, written as a cell of the text spool, or both.
//
// Format prefixes: "F" keeps the printer's font, "Z" prints zeros, "ZI", "ZL", "ZD" print
// zeros and lay the number out in the whole, long or double width. Whole formats: "", "F"
// and "T" print the value's plain text ("T" keeps a text's blanks), "*" a text unchanged,
// "Max" a number with the document's decimals. A number is right-aligned to the end of its
// width (2 for a 16-bit whole number, 8 for a long or single, 12 for a double, 15 for
// "Max") and always printed whole; a date is cut to its width.

#include <QString>
#include <QVariant>

struct LayoutElement;
class TextSpool;

// Modes: 0 positions and prints; -1 only writes the spool cell; any other value prints at
// the printer's current position and writes the spool cell.
constexpr short stampPrintOnly = 0;
constexpr short stampSpoolOnly = -1;

// Prints `value` at `column`, `row` (cells from 0) plus `offset` twips down, when `page`
// lies within `firstPage` … `lastPage`. `value` comes back as printed from ("" for Null, the
// date part of a DATA… field), `format` trimmed and without its prefix, `blankIfZero` off
// after a "Z" prefix. `decimals`: the document's decimals for "Max" (Null: the company's).
// `element`: the layout element whose font and field name apply, or none. Errors show the
// error box with the step reached; the field is then left out. The printer error (a printer
// that is not installed or cannot be opened) is not the field's: it is thrown on to the print
// run, which stops and reports it once.
void StampCalc(QVariant &value, QString &format, double column, double row, short offset, bool compressed,
               short &blankIfZero, short mode, TextSpool *spool, short page, const QVariant &decimals, short firstPage,
               short lastPage, const LayoutElement *element);

// The text StampCalc prints for a value, with the same in/out arguments; throws what the
// formatting throws. For listings that join a formatted value to a label.
QString stampCalcText(QVariant &value, QString &format, short &blankIfZero, const QVariant &decimals,
                      const LayoutElement *element);

// The number pattern of the format "Max" for a count of decimals (0 or outside 1 … 6: none).
QString maxFormatPattern(int decimals);
