#pragma once
// The bar codes of the labels, drawn by libzint. A label's bar-code field names its
// symbology by its style number (STILE):
//   1 Code 39, 2 Code 128, 3 EAN-13, 4 EAN-8, 5 UPC-A, 6 Interleaved 2 of 5, 7 ITF-14,
//   8 GS1-128, 9 QR Code, 10 Data Matrix.
// Any other number stops the run, naming it. EAN, UPC and ITF-14 take their data without the
// check digit, which the symbol adds; GS1-128 takes its application identifiers in brackets.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <stdexcept>

// A bar code that cannot be drawn: an unknown style, or data the symbology refuses.
struct LabelBarcodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// libzint's symbology of a style number; none outside the table.
std::optional<int> labelBarcodeSymbology(int stile);

// The dark modules of the symbol of `data` in the style's symbology, as boxes in the symbol's
// units (a module is 2 units wide) within `size`, which holds a quiet zone of 10 modules beside
// the symbol (around a matrix symbol). The symbol carries no text of its own: the label prints
// it. Drawn as boxes, the bars stay sharp at any device's resolution. Throws LabelBarcodeError.
struct LabelBarcodeShape {
    QSizeF size;
    QList<QRectF> bars;
};
LabelBarcodeShape labelBarcodeShape(int stile, const QString &data);

// The shape drawn black on white, each module `scale` pixels wide.
QImage labelBarcodeImage(int stile, const QString &data, int scale = 2);

// The text the symbol carries (the check digit added), as a reader gives it back.
QString labelBarcodeText(int stile, const QString &data);
