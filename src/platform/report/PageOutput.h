#pragma once
// Drawing a page list: on any painter (the preview and the printer get theirs from Qt
// Print Support), and straight into a PDF file.

#include "platform/report/PageList.h"

#include <QPageRanges>

class QPainter;
class QPagedPaintDevice;

namespace report
{

// Sets the device's paper, orientation and zero margins from the page list.
void setUpDevice(QPagedPaintDevice &device, const PageList &pages);
// Draws one page; the painter's origin is the paper's top left corner and `dotsPerInch`
// the device's resolution.
void paintPage(QPainter &painter, const Page &page, double dotsPerInch);
// Draws the pages `ranges` names (from 1; none: every page; pages past the end are left
// out) on a device set up with setUpDevice (a printer or a PDF writer). Throws ReportError
// when the ranges name no page of the report.
void paintPages(QPagedPaintDevice &device, const PageList &pages, const QPageRanges &ranges = {});
// Writes the pages into a PDF file (replacing it); throws ReportError.
void writePdf(const PageList &pages, const QString &hostFile, const QString &title);

} // namespace report
