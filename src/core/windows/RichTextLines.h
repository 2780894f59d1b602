#pragma once
// Cutting a rich-text memo into its display lines (a line the box wraps counts as a line),
// one line per call, so that the lines can go into statements and report formulas.

#include <QString>

class QTextEdit;

// Hands out the next display line of the box. `line`, `position` and `lineStart` carry the
// scan from call to call (start with 0, 0 or 1, and 1); positions count from 1 in the box's
// text, whose paragraphs end with CR LF. An apostrophe met in the scan is replaced in the
// box by a grave accent, unless `keepApostrophes` is set (a print that shows the text as
// typed). -1 when a line was produced (an empty one at the end), 0 after an error
// (reported).
short RichTextBox_FrmTxt(QTextEdit *box, short &line, short &position, short &lineStart, QString &text,
                         bool keepApostrophes = false);

// The box's text as the scan sees it: paragraphs joined by CR LF.
QString richTextBoxText(const QTextEdit *box);
