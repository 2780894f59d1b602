#pragma once
// Where the current printer's output goes: a device receives the texts and pictures of one
// document, page by page, at positions in twips from the printable area's top left corner.
// The painted device draws them through QPainter on a paged paint device (the PDF printer's
// writer; the system's printers, of the printer service: PrinterService.h); the fonts the
// print routines name are mapped to installed ones (PrinterFonts.h).

#include "platform/report/Printer.h"

#include <QImage>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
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
    // A box filled with a colour.
    virtual void box(const QRectF &area, long colour) = 0;
    // The next output goes on a new page.
    virtual void newPage() = 0;
    // The document is complete / dropped.
    virtual void endDocument() = 0;
    virtual void abortDocument() = 0;
};

// A device that draws through QPainter on a paged paint device (a Qt printer, a PDF writer):
// positions in twips become device dots at the device's resolution.
class PaintedDevice : public PrinterDevice
{
public:
    void text(double x, double y, const PrinterFont &font, long colour, const QString &text) override;
    void picture(const QRectF &area, const QImage &image, const QString &source) override;
    void box(const QRectF &area, long colour) override;
    void newPage() override;
    void endDocument() override;

protected:
    // Starts painting on `device`; throws the printer error naming `name` when it cannot.
    void begin(QPagedPaintDevice &device, const QString &name);
    // Ends painting (the document is complete on the device).
    void finish();

private:
    QPagedPaintDevice *device_ = nullptr;
    QPainter painter_;
    double scale_ = 1;
};

// The paper a setup names (A4, or Letter for paper size 1).
QPageSize paperOf(const PrinterSetup &setup);

// The printable area of a paper in twips, for a setup with no device behind it.
QSizeF paperTwips(const PrinterSetup &setup);

} // namespace report
