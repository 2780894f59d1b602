/*
 * Turns a style number and its data into bar boxes, an image or plain text through libzint. All
 * three go through encoded, which picks the symbology, checks the input and throws
 * LabelBarcodeError on failure, so they refuse the same data. The image is painted from the shape
 * and therefore shares its geometry. Every call encodes afresh and keeps nothing between calls.
 */
#include "printing/engine/LabelBarcode.h"

#include <QPainter>
#include <QtMath>
#include <memory>
#include <zint.h>

namespace
{

struct SymbolDeleter {
    // ZBarcode_Delete also frees the symbol's vector data, so no pointer into it may outlive the
    // Symbol.
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

Symbol encoded(int stile, const QString &data)
{
    const std::optional<int> symbology = labelBarcodeSymbology(stile);
    if (!symbology)
        throw LabelBarcodeError(QStringLiteral("Bar-code style %1 is not known").arg(stile).toStdString());
    // Styles 3 and 4 share one symbology that picks its form by length; without this test 7 digits
    // under style 3 would come out as an EAN-8. The longer length of each pair already includes
    // the check digit.
    if ((stile == 3 && data.size() != 12 && data.size() != 13) || (stile == 4 && data.size() != 7 && data.size() != 8))
        throw LabelBarcodeError(
            QStringLiteral("Bar-code style %1, \"%2\": wrong number of digits").arg(stile).arg(data).toStdString());
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        throw LabelBarcodeError("The bar-code library cannot create a symbol");
    symbol->symbology = *symbology;
    // the label prints the text itself, under the symbol: the symbol carries none
    symbol->show_hrt = 0;
    // the quiet zone every reader needs: 10 modules beside a linear code, around a matrix
    symbol->whitespace_width = 10;
    if (stile == 9 || stile == 10)
        symbol->whitespace_height = 10;
    if (*symbology == BARCODE_GS1_128)
        symbol->input_mode = GS1_MODE;
    const QByteArray bytes = data.toUtf8();
    const int result =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    // Results below ZINT_ERROR are success or mere warnings, so drawing goes on. The drawing
    // call's own result is not kept; the test for a null vector below catches its failure.
    if (result < ZINT_ERROR)
        ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (result >= ZINT_ERROR || !symbol->vector)
        throw LabelBarcodeError(QStringLiteral("Bar-code style %1, \"%2\": %3")
                                    .arg(stile)
                                    .arg(data, QString::fromLatin1(symbol->errtxt))
                                    .toStdString());
    return symbol;
}

} // namespace

std::optional<int> labelBarcodeSymbology(int stile)
{
    switch (stile) {
    case 1:
        return BARCODE_CODE39;
    case 2:
        return BARCODE_CODE128;
    case 3:
    case 4:
        return BARCODE_EANX; // 12 digits make an EAN-13, 7 an EAN-8
    case 5:
        return BARCODE_UPCA;
    case 6:
        return BARCODE_C25INTER;
    case 7:
        return BARCODE_ITF14;
    case 8:
        return BARCODE_GS1_128;
    case 9:
        return BARCODE_QRCODE;
    case 10:
        return BARCODE_DATAMATRIX;
    default:
        return std::nullopt;
    }
}

LabelBarcodeShape labelBarcodeShape(int stile, const QString &data)
{
    Symbol symbol = encoded(stile, data);
    LabelBarcodeShape shape;
    shape.size = QSizeF(symbol->vector->width, symbol->vector->height);
    // The boxes are copied out of zint's linked list because the symbol is freed on return.
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7) // the foreground, or black
            shape.bars << QRectF(r->x, r->y, r->width, r->height);
    return shape;
}

QImage labelBarcodeImage(int stile, const QString &data, int scale)
{
    const LabelBarcodeShape shape = labelBarcodeShape(stile, data);
    // At scale 3 the factor is 1.5, so a module of 2 units becomes 3 pixels; a scale below 1 is
    // raised to 1.
    const double s = std::max(1, scale) / 2.0; // a module is 2 units wide
    // Rounded up so that a fractional size does not cut the edge: 50.5 pixels become 51.
    QImage image(QSize(qCeil(shape.size.width() * s), qCeil(shape.size.height() * s)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const QRectF &bar : shape.bars)
        painter.fillRect(QRectF(bar.x() * s, bar.y() * s, bar.width() * s, bar.height() * s), Qt::black);
    // The painter has to release the image before it is handed on.
    painter.end();
    return image;
}

QString labelBarcodeText(int stile, const QString &data)
{
    Symbol symbol = encoded(stile, data);
    // Copies the text before the symbol, which owns it, is freed.
    return QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
}
