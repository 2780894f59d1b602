/*
 * Reads the text items of a laid-out page list back into rows and cells, leaving out the items
 * that are not text. exportPages() hands the list to one writer by format; the HTML writer is here
 * and works on gridOf(), which keeps the pages apart and takes in the text of every band.
 * exportRowsOf() makes the other reading: one run of rows sorted out by band, with the title and
 * the column headings taken from the first page alone. Its cells are pointers to the items of the
 * page list.
 */
#include "platform/report/ReportExport.h"

#include "platform/report/ExportRows.h"
#include "platform/reportdefs/ReportError.h"

#include <QFile>
#include <QMap>

namespace report
{

namespace
{

struct GridCell {
    QString text;
    QVariant value;
    int decimals = -1;
    bool bold = false;
    Align align = Align::Left;
};

struct GridRow {
    int page = 0;
    bool span = false; // one text across the whole width, in the first cell
    QList<GridCell> cells;
};

// The band rows of every page, each with one cell per report column.
QList<GridRow> gridOf(const PageList &pages)
{
    // At least one column, so that a spanning text finds its first cell even when the list has no
    // column widths.
    const int n = qMax(1, int(pages.columnWidths.size()));
    QList<GridRow> out;
    for (qsizetype p = 0; p < pages.pages.size(); ++p) {
        // Keyed by row number, so the rows come out in that order whatever the order of the items
        // on the page.
        QMap<int, GridRow> rows;
        for (const PageItem &i : pages.pages[p].items) {
            if (i.kind != PageItem::Text)
                continue;
            GridRow &row = rows[i.row];
            if (row.cells.isEmpty()) {
                row.page = int(p);
                row.cells.resize(n);
            }
            // A negative column marks a text across the whole row and goes to the first cell; a
            // column past the end is held to the last one: with 4 columns, column 6 becomes 3.
            const int column = i.column < 0 ? 0 : qMin(i.column, n - 1);
            if (i.column < 0)
                row.span = true;
            GridCell &cell = row.cells[column];
            // Items sharing a row and a column are joined with a blank, in item order; the value
            // and the style are those of the last one.
            cell.text = cell.text.isEmpty() ? i.text : cell.text + u' ' + i.text;
            cell.value = i.value;
            cell.decimals = i.decimals;
            cell.bold = i.bold;
            cell.align = i.align;
        }
        for (const GridRow &r : std::as_const(rows))
            out << r;
    }
    return out;
}

QString htmlAlign(Align a)
{
    return a == Align::Left     ? QStringLiteral("left")
           : a == Align::Center ? QStringLiteral("center")
                                : QStringLiteral("right");
}

// The whole text is built in memory before the file is opened. The grid runs page by page, so a
// change of page number closes one table and opens the next; a page without text gets no table.
void writeHtml(const PageList &pages, const QString &file, const QString &title)
{
    const QList<GridRow> grid = gridOf(pages);
    const int n = qMax(1, int(pages.columnWidths.size()));
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                   title.toHtmlEscaped() +
                   QStringLiteral("</title>\n<style>\nbody { font-family: sans-serif; font-size: 10pt; }\n"
                                  "table { border-collapse: collapse; margin-bottom: 2em; }\n"
                                  "td { padding: 1px 6px; white-space: nowrap; }\n"
                                  "table.page { page-break-after: always; }\n</style>\n</head>\n<body>\n");
    int page = -1;
    for (const GridRow &r : grid) {
        if (r.page != page) {
            if (page >= 0)
                html += QStringLiteral("</table>\n");
            page = r.page;
            html += QStringLiteral("<table class=\"page\">\n<colgroup>");
            for (double w : pages.columnWidths)
                html += QStringLiteral("<col style=\"width: %1pt\">").arg(w, 0, 'f', 0);
            html += QStringLiteral("</colgroup>\n");
        }
        html += QStringLiteral("<tr>");
        for (int c = 0; c < n; ++c) {
            const GridCell &cell = r.cells[c];
            // Escaped first, then broken into lines: the other way round the line-break tags would
            // be escaped too and show as text.
            const QString lines = cell.text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
            const QString text = cell.bold ? QStringLiteral("<b>") + lines + QStringLiteral("</b>") : lines;
            if (r.span && c == 0) {
                // The cell's text goes in with the last arg() call, so a "%1" inside it is left as
                // it stands.
                html += QStringLiteral("<td colspan=\"%1\" style=\"text-align: %2\">%3</td>")
                            .arg(n)
                            .arg(htmlAlign(cell.align), text);
                break;
            }
            html += QStringLiteral("<td style=\"text-align: %1\">%2</td>").arg(htmlAlign(cell.align), text);
        }
        html += QStringLiteral("</tr>\n");
    }
    if (page >= 0)
        html += QStringLiteral("</table>\n");
    html += QStringLiteral("</body>\n</html>\n");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(html.toUtf8()) < 0)
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(file, f.errorString()));
}

} // namespace

// The pointers put into the headings and the cells are addresses inside pages, so the list must
// stay alive and unchanged for as long as the result is used.
ExportRows exportRowsOf(const PageList &pages)
{
    ExportRows out;
    const int n = int(pages.columnWidths.size());
    for (qsizetype p = 0; p < pages.pages.size(); ++p) {
        // Starts again on each page: row 3 of one page must not continue row 3 of the page before.
        int row = -1;
        for (const PageItem &i : pages.pages[p].items) {
            if (i.kind != PageItem::Text)
                continue;
            switch (i.band) {
            case Band::Title:
                if (p == 0)
                    out.title = cellText(i);
                continue;
            case Band::ColumnHeading:
                if (p == 0 && i.column >= 0 && i.column < n) {
                    out.headings.resize(n);
                    out.headings[i.column] = &i;
                }
                continue;
            case Band::ReportHeader:
                out.reportHeader << cellText(i);
                continue;
            case Band::ReportFooter:
                out.reportFooter << cellText(i);
                continue;
            case Band::GroupHeader:
            case Band::Detail:
            case Band::GroupTotal:
            case Band::GrandTotal:
                break;
            default:
                continue;
            }
            // A new row begins whenever the number differs from that of the item before, so the
            // items of one row must follow each other.
            if (i.row != row || out.rows.isEmpty()) {
                row = i.row;
                ExportRow r;
                r.band = i.band;
                // A group header has a single cell, and the column is held to it below: column 2
                // of such a row goes to cell 0.
                r.cells.resize(i.band == Band::GroupHeader ? 1 : n);
                out.rows << r;
            }
            ExportRow &r = out.rows.last();
            const int column = i.column < 0 ? 0 : qMin(i.column, int(r.cells.size()) - 1);
            r.cells[column] = &i;
        }
    }
    return out;
}

// A text is taken from the value, not from the printed text, and so comes without the breaks of
// the layout. Other values have only their printed form: "12345" and "678" on two lines give
// "12345678".
QString cellText(const PageItem &item)
{
    if (item.value.typeId() == QMetaType::QString)
        return item.value.toString();
    if (!item.text.contains(u'\n'))
        return item.text;
    // a number or a date broken between letters: its characters whole again
    return QString(item.text).remove(u'\n');
}

QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Word:
        return QStringLiteral("odt");
    case ExportFormat::Excel:
        return QStringLiteral("xlsx");
    case ExportFormat::Html:
        return QStringLiteral("html");
    }
    return QString();
}

// A new format needs its case here and in exportExtension(); without it no file is written and
// nothing is thrown.
void exportPages(const PageList &pages, ExportFormat format, const QString &hostFile, const QString &title)
{
    switch (format) {
    case ExportFormat::Word:
        writeTextDocument(pages, hostFile, title);
        break;
    case ExportFormat::Excel:
        writeWorkbook(pages, hostFile, title);
        break;
    case ExportFormat::Html:
        writeHtml(pages, hostFile, title);
        break;
    }
}

} // namespace report
