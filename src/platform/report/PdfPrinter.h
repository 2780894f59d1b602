#pragma once
// The built-in PDF printer: a printer of the program, always listed after the system's, that
// writes what is printed on it into a PDF file. Which file is set by the PDF run that makes it
// current (the run's target); without a target it refuses to print with the printer error.
// The document is written under a temporary name beside the target and takes the target's
// name only when it ends, so a dropped or failed print never leaves half a PDF behind.

#include "platform/report/Printer.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace report
{

class PrinterDevice;

// The margins of the built-in PDF printer's printable area on every side of the paper, in
// twips (a quarter of an inch, as an office printer keeps them): positions on the printer are
// measured from the printable area's corner, as on a printer of the system.
constexpr double pdfPrinterMarginTwips = 360;

// The built-in PDF printer's name.
QString pdfPrinterName();
// True when a printer name names the built-in PDF printer (its name, or a name beginning with
// it, as the preview driver lists write it).
bool isPdfPrinter(const QString &name);
// The installed printers followed by the built-in PDF printer.
QStringList printersWithPdf();

// Where the next document on the PDF printer goes: a host file, on Letter paper when asked.
struct PdfTarget {
    QString hostFile;
    bool letter = false;
};
// Sets (or, with nothing, clears) the target; returns the one replaced.
std::optional<PdfTarget> setPdfTarget(std::optional<PdfTarget> target);
std::optional<PdfTarget> pdfTarget();

// A document on the PDF printer, written into the current target. Throws the printer error
// when no target is set.
std::unique_ptr<PrinterDevice> openPdfPrinter(const PrinterSetup &setup);

// Renders page 1 of a PDF file into a JPEG picture; false when the PDF cannot be read or the
// picture cannot be written.
bool pdfFirstPageToJpeg(const QString &pdfHostFile, const QString &jpegHostFile);

} // namespace report
