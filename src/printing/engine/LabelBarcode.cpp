#include "printing/engine/LabelBarcode.h"

#include <QPainter>
#include <memory>
#include <zint.h>

namespace
{

struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

Symbol encoded(int stile, const QString &data, int scale)
{
    const std::optional<int> symbology = labelBarcodeSymbology(stile);
    if (!symbology)
        throw LabelBarcodeError(QStringLiteral("Bar-code style %1 is not known").arg(stile).toStdString());
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        throw LabelBarcodeError("The bar-code library cannot create a symbol");
    symbol->symbology = *symbology;
    symbol->scale = float(scale) / 2.0f; // libzint draws a module 2 pixels wide at scale 1
    if (*symbology == BARCODE_GS1_128)
        symbol->input_mode = GS1_MODE;
    const QByteArray bytes = data.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer(
        symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    if (result >= ZINT_ERROR)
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

QImage labelBarcodeImage(int stile, const QString &data, int scale)
{
    if ((stile == 3 && data.size() != 12 && data.size() != 13) || (stile == 4 && data.size() != 7 && data.size() != 8))
        throw LabelBarcodeError(
            QStringLiteral("Bar-code style %1, \"%2\": wrong number of digits").arg(stile).arg(data).toStdString());
    Symbol symbol = encoded(stile, data, std::max(1, scale));
    const int width = symbol->bitmap_width;
    const int height = symbol->bitmap_height;
    QImage drawn(width, height, QImage::Format_RGB32);
    const unsigned char *pixel = symbol->bitmap;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(drawn.scanLine(y));
        for (int x = 0; x < width; ++x, pixel += 3)
            line[x] = qRgb(pixel[0], pixel[1], pixel[2]);
    }
    // the quiet zone every reader needs around the symbol
    const int margin = 10 * std::max(1, scale);
    QImage image(width + 2 * margin, height + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(margin, margin, drawn);
    painter.end();
    return image;
}

QString labelBarcodeText(int stile, const QString &data)
{
    Symbol symbol = encoded(stile, data, 1);
    return QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
}
