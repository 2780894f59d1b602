/*
 * Draws a document given in twips through one QPainter that stays open across its pages. A derived
 * device calls begin once its paint device is set up, which fixes the scale the drawing methods
 * use, and finish before that paint device goes away. The paper functions at the end need no
 * device.
 */
#include "platform/report/PrinterDevice.h"

#include "platform/report/PrinterFonts.h"
#include "platform/vb/VbError.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

namespace report
{

namespace
{

QPageSize pageSizeOf(const PrinterSetup &setup)
{
    // Any paper size other than 1 is taken as A4.
    return QPageSize(setup.paperSize == 1 ? QPageSize::Letter : QPageSize::A4);
}

QColor colourOf(long value)
{
    // 0xFF8040 gives red 64, green 128 and blue 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

void PaintedDevice::begin(QPagedPaintDevice &device, const QString &name)
{
    // Kept but not owned: the derived class must keep the device alive while painting.
    device_ = &device;
    if (!painter_.begin(&device))
        throw vb::VbError(printerErrorNumber,
                          QStringLiteral("Printer error: the printer '%1' cannot be opened").arg(name));
    // At 600 dots an inch, 1440 twips become 600 dots.
    scale_ = device.logicalDpiX() / 1440.0;
}

void PaintedDevice::finish()
{
    // The check lets a destructor call this again after endDocument.
    if (painter_.isActive())
        painter_.end();
}

void PaintedDevice::text(double x, double y, const PrinterFont &font, long colour, const QString &text)
{
    const QFont f = printerQFont(font);
    painter_.setFont(f);
    painter_.setPen(colourOf(colour));
    // drawText places the baseline at the point, so the ascent, measured for this device, is added
    // to make y the text's top.
    const QFontMetricsF metrics(f, device_);
    painter_.drawText(QPointF(x * scale_, y * scale_ + metrics.ascent()), text);
}

void PaintedDevice::picture(const QRectF &area, const QImage &image, const QString &)
{
    painter_.drawImage(QRectF(area.x() * scale_, area.y() * scale_, area.width() * scale_, area.height() * scale_),
                       image);
}

void PaintedDevice::box(const QRectF &area, long colour)
{
    painter_.fillRect(QRectF(area.x() * scale_, area.y() * scale_, area.width() * scale_, area.height() * scale_),
                      colourOf(colour));
}

void PaintedDevice::newPage()
{
    device_->newPage();
}

void PaintedDevice::endDocument()
{
    finish();
}

QPageSize paperOf(const PrinterSetup &setup)
{
    return pageSizeOf(setup);
}

QSizeF paperTwips(const PrinterSetup &setup)
{
    const QSizeF inches = pageSizeOf(setup).size(QPageSize::Inch);
    const QSizeF twips = inches * 1440.0;
    // Letter gives 12240 by 15840 twips, swapped for landscape; no margin is taken off.
    return setup.orientation == 2 ? twips.transposed() : twips;
}

} // namespace report
