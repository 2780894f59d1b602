/*
 * Prints report documents on the printers Qt knows. The service lists them and opens a device for
 * a setup; the device configures a QPrinter, hands it to its base class to paint on, and reports
 * the printable area.
 */
#include "platform/printer/QtPrinterService.h"

#include "platform/report/Printer.h"
#include "platform/report/PrinterDevice.h"
#include "platform/vb/VbError.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace report
{

namespace
{

// A document on an installed Qt printer.
class QtPrinterDevice : public PaintedDevice
{
public:
    QtPrinterDevice(const QPrinterInfo &info, const PrinterSetup &setup)
        : printer_(std::make_unique<QPrinter>(info, QPrinter::HighResolution))
    {
        // Paper, orientation and duplex are set before begin receives the printer. Orientation
        // values other than 2 mean portrait, and duplex values other than 2 and 3 mean
        // single-sided.
        printer_->setPageSize(paperOf(setup));
        printer_->setPageOrientation(setup.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer_->setDuplex(setup.duplex == 2   ? QPrinter::DuplexShortSide
                            : setup.duplex == 3 ? QPrinter::DuplexLongSide
                                                : QPrinter::DuplexNone);
        printer_->setFullPage(false);
        begin(*printer_, info.printerName());
    }

    // Finishing here, not in the base destructor, matters because printer_ is already destroyed by
    // then. After abortDocument this is a second call of finish.
    ~QtPrinterDevice() override { finish(); }

    QSizeF pageSize() const override
    {
        const QRectF area = printer_->pageLayout().paintRect(QPageLayout::Inch);
        // Inches become twips, 1440 to the inch: a printable width of 8 inches gives 11520.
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

QStringList QtPrinterService::installedPrinters() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterService::defaultPrinter() const
{
    return QPrinterInfo::defaultPrinterName();
}

std::unique_ptr<PrinterDevice> QtPrinterService::open(const PrinterSetup &setup)
{
    const QPrinterInfo info =
        setup.deviceName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(setup.deviceName);
    // Null for an unknown name, and also when no name is given and no default printer exists.
    if (info.isNull())
        throw vb::VbError(printerErrorNumber,
                          QStringLiteral("Printer error: the printer '%1' is not installed").arg(setup.deviceName));
    return std::make_unique<QtPrinterDevice>(info, setup);
}

void installQtPrinterService()
{
    // Static, so the pointer handed over stays valid after this function returns.
    static QtPrinterService service;
    setPrinterService(&service);
}

} // namespace report
