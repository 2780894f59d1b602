#pragma once
// A rendered report: pages of positioned texts and rules, in points (1/72 inch) from the
// page's top left corner, with no tie to any device. The preview, the printer, the PDF
// file and the exports all draw from it.

#include "platform/report/ReportDefinition.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariant>

namespace report
{

struct PageItem {
    enum Kind { Text, Rule };
    Kind kind = Text;
    double x = 0, y = 0, width = 0, height = 0;
    QString text;
    QString fontFamily;
    double fontSize = 0;
    bool bold = false;
    Align align = Align::Left;
    QVariant value;    // the number behind a text, for the workbook export; else Null
    int decimals = -1; // ... and its decimals (-1: as the number needs)
    int row = -1;      // band row of the page (exports lay their cells out by it) ...
    int column = -1;   // ... and report column (-1: spans the whole width)
};

struct Page {
    QList<PageItem> items;
};

struct PageList {
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    QSizeF size;                // points
    QList<double> columnWidths; // points, one per report column
    QList<Page> pages;

    // One line per page and item, positions with two decimals: what the rendering tests
    // compare with their stored expected files.
    QString toText() const;
};

// The size of a paper in points, portrait.
QSizeF paperSize(const QString &paper);

} // namespace report
