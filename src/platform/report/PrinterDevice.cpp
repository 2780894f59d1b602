#include "platform/report/PrinterDevice.h"

#include "platform/report/PrinterFonts.h"
#include "platform/vb/VbError.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report
{

namespace
{

QPageSize pageSizeOf(const PrinterSetup &setup)
{
    return QPageSize(setup.paperSize == 1 ? QPageSize::Letter : QPageSize::A4);
}

QColor colourOf(long value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A document on an installed Qt printer.
class QtPrinterDevice : public PaintedDevice
{
public:
    explicit QtPrinterDevice(const PrinterSetup &setup)
    {
        const QPrinterInfo info =
            setup.deviceName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(setup.deviceName);
        if (info.isNull())
            throw vb::VbError(printerErrorNumber,
                              QStringLiteral("Printer error: the printer '%1' is not installed").arg(setup.deviceName));
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer_->setPageSize(pageSizeOf(setup));
        printer_->setPageOrientation(setup.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer_->setDuplex(setup.duplex == 2   ? QPrinter::DuplexShortSide
                            : setup.duplex == 3 ? QPrinter::DuplexLongSide
                                                : QPrinter::DuplexNone);
        printer_->setFullPage(false);
        begin(*printer_, info.printerName());
    }

    ~QtPrinterDevice() override { finish(); }

    QSizeF pageSize() const override
    {
        const QRectF area = printer_->pageLayout().paintRect(QPageLayout::Inch);
        return area.size() * 1440.0;
    }

    void abortDocument() override
    {
        printer_->abort();
        finish();
    }

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace

void PaintedDevice::begin(QPagedPaintDevice &device, const QString &name)
{
    device_ = &device;
    if (!painter_.begin(&device))
        throw vb::VbError(printerErrorNumber,
                          QStringLiteral("Printer error: the printer '%1' cannot be opened").arg(name));
    scale_ = device.logicalDpiX() / 1440.0;
}

void PaintedDevice::finish()
{
    if (painter_.isActive())
        painter_.end();
}

void PaintedDevice::text(double x, double y, const PrinterFont &font, long colour, const QString &text)
{
    const QFont f = printerQFont(font);
    painter_.setFont(f);
    painter_.setPen(colourOf(colour));
    const QFontMetricsF metrics(f, device_);
    painter_.drawText(QPointF(x * scale_, y * scale_ + metrics.ascent()), text);
}

void PaintedDevice::picture(const QRectF &area, const QImage &image, const QString &)
{
    painter_.drawImage(QRectF(area.x() * scale_, area.y() * scale_, area.width() * scale_, area.height() * scale_),
                       image);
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
    return setup.orientation == 2 ? twips.transposed() : twips;
}

std::unique_ptr<PrinterDevice> openQtPrinter(const PrinterSetup &setup)
{
    return std::make_unique<QtPrinterDevice>(setup);
}

} // namespace report
