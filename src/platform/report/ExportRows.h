#pragma once
// What the workbook and the text document keep of a page list: the column headings once,
// then the data rows (group headers, details and totals) in order, without the page
// furniture (titles, page headers and footers, headings and group headers repeated on
// later pages).

#include "platform/report/PageList.h"

#include <QList>

namespace report
{

struct ExportRow {
    Band band = Band::Detail;
    QList<const PageItem *> cells; // in column order; a group header is one cell spanning the row
};

struct ExportRows {
    QList<const PageItem *> headings; // one per column, from the first page
    QList<ExportRow> rows;
    QStringList reportHeader, reportFooter;
    QString title;
};

ExportRows exportRowsOf(const PageList &pages);

// The text of a cell as one line: a wrapped text whole again.
QString cellText(const PageItem &item);

// The writers of each format; each throws ReportError when the file cannot be written.
void writeWorkbook(const PageList &pages, const QString &hostFile, const QString &title);
void writeTextDocument(const PageList &pages, const QString &hostFile, const QString &title);

} // namespace report
