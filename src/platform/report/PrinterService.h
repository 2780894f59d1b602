#pragma once
// The system's printers as the program's printer reaches them: the names of the installed
// printers, the default one, and a document opened on one of them. The report engine has no
// printer of its own: the program installs the Qt printer service (platform/printer) before
// its first print, as it installs the prompt service. Without a service no printer of the
// system is installed, and whatever prints runs headless: on the built-in PDF printer
// (PdfPrinter.h), or on the device a test installs (RecordingPrinter.h).

#include <QString>
#include <QStringList>
#include <memory>

namespace report
{

class PrinterDevice;
struct PrinterSetup;

class PrinterService
{
public:
    virtual ~PrinterService() = default;
    // The names of the installed printers.
    virtual QStringList installedPrinters() const = 0;
    // The system's default printer (empty when none is installed).
    virtual QString defaultPrinter() const = 0;
    // A document on the installed printer that `setup` names. Throws the printer error when
    // the printer is not installed or cannot be opened.
    virtual std::unique_ptr<PrinterDevice> open(const PrinterSetup &setup) = 0;
};

// The installed service (none: nullptr).
PrinterService *printerService();
// Installs a service (nullptr: none); returns the one replaced.
PrinterService *setPrinterService(PrinterService *service);

} // namespace report
