#pragma once
// The fonts the print layouts name, as installed here. The character-grid prints lay their
// fields on cells of 120 twips ("Courier New", 10 points) and, compressed, of 87 twips
// ("Orator15 BT", 11 points): both are drawn in Liberation Mono, metric-compatible with the
// first, at a size whose characters advance exactly one compressed cell for the second.
// "Arial" and "Times New Roman" are drawn in their Liberation equivalents.

#include "platform/report/Printer.h"

#include <QFont>

namespace report
{

// The installed font that draws `font`; sizes in points, with the fonts' own unhinted
// advances, so that a text's width is the same on every device.
QFont printerQFont(const PrinterFont &font);

// The width and height of a text in a printer font, in twips.
double textWidthTwips(const PrinterFont &font, const QString &text);
double textHeightTwips(const PrinterFont &font);

} // namespace report
