#pragma once
// Where the current printer's output goes: a device receives the texts and pictures of one
// document, page by page, at positions in twips from the printable area's top left corner.
// The Qt printer device draws them through QPrinter and QPainter; the fonts the print
// routines name are mapped to installed ones (PrinterFonts.h).

#include "platform/report/Printer.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

namespace report
{

class PrinterDevice
{
public:
    virtual ~PrinterDevice() = default;
    // The printable area of a page, in twips.
    virtual QSizeF pageSize() const = 0;
    // A text with its top left corner at (x, y); `colour` is the old runtime's colour value.
    virtual void text(double x, double y, const PrinterFont &font, long colour, const QString &text) = 0;
    // A picture drawn over `area`.
    virtual void picture(const QRectF &area, const QImage &image, const QString &source) = 0;
    // The next output goes on a new page.
    virtual void newPage() = 0;
    // The document is complete / dropped.
    virtual void endDocument() = 0;
    virtual void abortDocument() = 0;
};

// The printable area of a paper in twips, for a setup with no device behind it.
QSizeF paperTwips(const PrinterSetup &setup);

// A document on the installed printer that `setup` names, drawn through QPainter. Throws
// the printer error when the printer cannot be opened.
std::unique_ptr<PrinterDevice> openQtPrinter(const PrinterSetup &setup);

} // namespace report
