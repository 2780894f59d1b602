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

// The part of the report an item belongs to: the exports keep the data rows (group
// headers, details and totals) and leave the page furniture.
enum class Band {
    Title,
    PageHeader,
    PageFooter,
    ReportHeader,
    ReportFooter,
    ColumnHeading,
    GroupHeader,
    GroupContinued, // a group header repeated on a new page
    Detail,
    GroupTotal,
    GrandTotal
};

struct PageItem {
    enum Kind { Text, Rule };
    Kind kind = Text;
    double x = 0, y = 0, width = 0, height = 0;
    // the lines of a text, joined by "\n"; each line fits the width and takes
    // height / line count
    QString text;
    QString fontFamily;
    double fontSize = 0;
    bool bold = false;
    Align align = Align::Left;
    Band band = Band::Detail;
    // a value cell's value for the exports: a number, a date, a flag or the whole text
    // before it was wrapped (Null for band texts and empty cells) ...
    QVariant value;
    ValueKind valueKind = ValueKind::Text; // ... what it printed as ...
    int decimals = -1;                     // ... and a number's decimals (-1: as it needs)
    int row = -1;    // band row of the page, increasing down the page (exports lay their cells out by it)
    int column = -1; // report column (-1: spans the columns)

    int lineCount() const { return kind == Text ? int(text.count(u'\n')) + 1 : 0; }
};

} // namespace report

// Its members move as bytes: a page's list of items grows without copying them one by one.
Q_DECLARE_TYPEINFO(report::PageItem, Q_RELOCATABLE_TYPE);

namespace report
{

struct Page {
    QList<PageItem> items;
};

struct PageList {
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    QSizeF size;                // points
    double margins[4] = {};     // left, top, right, bottom, in points
    QList<double> columnWidths; // points, one per report column
    bool monthFirst = false;    // dates print mm/dd/yyyy
    QList<Page> pages;

    // One line per page and item, positions with two decimals, the line breaks of a text
    // as "\n": what the rendering tests compare with their stored expected files.
    QString toText() const;
};

} // namespace report
