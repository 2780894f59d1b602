#pragma once
// The printer service's Qt implementation: the system's printers through Qt's print support
// (which links Qt's widgets, so it stays above the engines: the program and the window
// libraries link it, the report engine reaches it only through PrinterService).

#include "platform/report/PrinterService.h"

namespace report
{

class QtPrinterService : public PrinterService
{
public:
    QStringList installedPrinters() const override;
    QString defaultPrinter() const override;
    // A document on the installed printer, drawn through QPrinter at the printer's high
    // resolution, with the setup's paper, orientation and duplex.
    std::unique_ptr<PrinterDevice> open(const PrinterSetup &setup) override;
};

// Installs the Qt implementation as the printer service: the program and the window tests
// call it before the first print.
void installQtPrinterService();

} // namespace report
