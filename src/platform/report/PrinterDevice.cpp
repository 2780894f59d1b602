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

// A document drawn through QPainter on a Qt printer; positions in twips become device
// dots at the printer's resolution.
class QtPrinterDevice : public PrinterDevice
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
        if (!painter_.begin(printer_.get()))
            throw vb::VbError(
                printerErrorNumber,
                QStringLiteral("Printer error: the printer '%1' cannot be opened").arg(info.printerName()));
        scale_ = printer_->resolution() / 1440.0;
    }

    ~QtPrinterDevice() override
    {
        if (painter_.isActive())
            painter_.end();
    }

    QSizeF pageSize() const override
    {
        const QRectF area = printer_->pageLayout().paintRect(QPageLayout::Inch);
        return area.size() * 1440.0;
    }

    void text(double x, double y, const PrinterFont &font, long colour, const QString &text) override
    {
        const QFont f = printerQFont(font);
        painter_.setFont(f);
        painter_.setPen(colourOf(colour));
        const QFontMetricsF metrics(f, printer_.get());
        painter_.drawText(QPointF(x * scale_, y * scale_ + metrics.ascent()), text);
    }

    void picture(const QRectF &area, const QImage &image, const QString &) override
    {
        painter_.drawImage(QRectF(area.x() * scale_, area.y() * scale_, area.width() * scale_, area.height() * scale_),
                           image);
    }

    void newPage() override { printer_->newPage(); }

    void endDocument() override { painter_.end(); }

    void abortDocument() override
    {
        printer_->abort();
        painter_.end();
    }

private:
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    double scale_ = 1;
};

} // namespace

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
