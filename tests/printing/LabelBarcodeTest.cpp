// The bar codes of the labels: each style's symbol is drawn and read back by a bar-code
// reader (zbarimg); an unknown style is refused, naming it.
#include "printing/engine/LabelBarcode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// What the reader finds in the picture (its first symbol), empty when it finds nothing.
QString readBack(const QImage &image, const QTemporaryDir &dir, int stile)
{
    const QString file = dir.filePath(QStringLiteral("style%1.png").arg(stile));
    if (!image.save(file))
        return QStringLiteral("(not saved)");
    QProcess reader;
    reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    reader.waitForFinished(20000);
    return QString::fromUtf8(reader.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

} // namespace

TEST(LabelBarcode, EachStyleIsDrawnAndReadBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        int stile;
        const char *data;
        const char *read; // as the reader gives it back
    };
    const Case cases[] = {
        {1, "ART-0042", "ART-0042"},
        {2, "Vite M8x20", "Vite M8x20"},
        {3, "400638133393", "4006381333931"},
        {4, "9638507", "96385074"},
        {5, "03600029145", "036000291452"},
        {6, "12345670", "12345670"},
        {7, "1234567890123", "12345678901231"},
        {8, "[01]04006381333931", "0104006381333931"},
        {9, "https://example.com/articolo/42", "https://example.com/articolo/42"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stile);
        const QImage image = labelBarcodeImage(c.stile, QString::fromUtf8(c.data));
        ASSERT_FALSE(image.isNull());
        QString read = readBack(image, dir, c.stile);
        // the reader gives UPC-A as the EAN-13 it is a part of
        if (c.stile == 5 && read.size() == 13 && read.startsWith(u'0'))
            read = read.mid(1);
        EXPECT_EQ(read, QString::fromUtf8(c.read));
    }
    // the symbol carries no text of its own: every bar of a Code 128 runs its whole height, and
    // a quiet zone of 10 modules (20 units) lies on either side
    const LabelBarcodeShape code128 = labelBarcodeShape(2, QStringLiteral("PAN-SAND40"));
    ASSERT_FALSE(code128.bars.isEmpty());
    double left = code128.size.width(), right = 0;
    for (const QRectF &bar : code128.bars) {
        EXPECT_DOUBLE_EQ(bar.top(), 0);
        EXPECT_DOUBLE_EQ(bar.bottom(), code128.size.height());
        left = std::min(left, bar.left());
        right = std::max(right, bar.right());
    }
    EXPECT_DOUBLE_EQ(left, 20);
    EXPECT_DOUBLE_EQ(code128.size.width() - right, 20);
    // EAN-13 of 400638133393 gets the check digit 1
    EXPECT_EQ(labelBarcodeText(3, QStringLiteral("400638133393")), QStringLiteral("4006381333931"));
    // Data Matrix, which this reader does not read: drawn, square, with its quiet zone
    const QImage matrix = labelBarcodeImage(10, QStringLiteral("ART-0042"));
    ASSERT_FALSE(matrix.isNull());
    EXPECT_EQ(matrix.width(), matrix.height());
    EXPECT_EQ(matrix.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(matrix.pixel(20, 20), qRgb(0, 0, 0)); // the finder pattern's corner
}

TEST(LabelBarcode, UnknownStylesAndRefusedDataStopWithTheirReason)
{
    for (int stile : {0, 11, 99}) {
        SCOPED_TRACE(stile);
        EXPECT_FALSE(labelBarcodeSymbology(stile));
        try {
            labelBarcodeImage(stile, QStringLiteral("123"));
            ADD_FAILURE() << "drawn";
        } catch (const LabelBarcodeError &e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QString::number(stile)), -1) << e.what();
        }
    }
    EXPECT_THROW(labelBarcodeImage(3, QStringLiteral("12345")), LabelBarcodeError);
    EXPECT_THROW(labelBarcodeImage(3, QStringLiteral("ABCDEFGHIJKL")), LabelBarcodeError);
    EXPECT_THROW(labelBarcodeImage(6, QStringLiteral("12A4")), LabelBarcodeError);
}
