#include "platform/report/ReportExport.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QMap>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <xlsxwriter.h>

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
    const int n = qMax(1, int(pages.columnWidths.size()));
    QList<GridRow> out;
    for (qsizetype p = 0; p < pages.pages.size(); ++p) {
        QMap<int, GridRow> rows;
        for (const PageItem &i : pages.pages[p].items) {
            if (i.kind != PageItem::Text)
                continue;
            GridRow &row = rows[i.row];
            if (row.cells.isEmpty()) {
                row.page = int(p);
                row.cells.resize(n);
            }
            const int column = i.column < 0 ? 0 : qMin(i.column, n - 1);
            if (i.column < 0)
                row.span = true;
            GridCell &cell = row.cells[column];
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
            const QString text = cell.bold ? QStringLiteral("<b>") + cell.text.toHtmlEscaped() + QStringLiteral("</b>")
                                           : cell.text.toHtmlEscaped();
            if (r.span && c == 0) {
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

void writeWorkbook(const PageList &pages, const QString &file, const QString &title)
{
    const QByteArray path = QFile::encodeName(file);
    lxw_workbook *book = workbook_new(path.constData());
    if (!book)
        throw ReportError(QStringLiteral("Cannot write %1").arg(file));
    QByteArray sheetName = title.left(31).toUtf8();
    for (char &ch : sheetName)
        if (QByteArray("[]:*?/\\").contains(ch))
            ch = ' ';
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.isEmpty() ? nullptr : sheetName.constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    QHash<int, lxw_format *> numberFormats[2];
    auto numberFormat = [&](int decimals, bool isBold) {
        lxw_format *&f = numberFormats[isBold ? 1 : 0][decimals];
        if (!f) {
            f = workbook_add_format(book);
            const QByteArray pattern =
                decimals <= 0 ? QByteArray("#,##0") : QByteArray("#,##0.") + QByteArray(decimals, '0');
            format_set_num_format(f, decimals < 0 ? "General" : pattern.constData());
            if (isBold)
                format_set_bold(f);
        }
        return f;
    };
    for (qsizetype c = 0; c < pages.columnWidths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), pages.columnWidths[c] / 5.5, nullptr);
    lxw_row_t row = 0;
    for (const GridRow &r : gridOf(pages)) {
        for (qsizetype c = 0; c < r.cells.size(); ++c) {
            const GridCell &cell = r.cells[c];
            if (cell.text.isEmpty())
                continue;
            if (!cell.value.isNull())
                worksheet_write_number(sheet, row, lxw_col_t(c), cell.value.toDouble(),
                                       numberFormat(cell.decimals, cell.bold));
            else
                worksheet_write_string(sheet, row, lxw_col_t(c), cell.text.toUtf8().constData(),
                                       cell.bold ? bold : nullptr);
        }
        ++row;
    }
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(file, QString::fromUtf8(lxw_strerror(result))));
}

void writeText(const PageList &pages, const QString &file, const QString &title)
{
    const QList<GridRow> grid = gridOf(pages);
    const int n = qMax(1, int(pages.columnWidths.size()));
    QTextDocument document;
    document.setMetaInformation(QTextDocument::DocumentTitle, title);
    QTextCursor cursor(&document);
    QTextTable *table = nullptr;
    int page = -1;
    int rowInTable = 0;
    QTextTableFormat tableFormat;
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tableFormat.setCellPadding(2);
    tableFormat.setCellSpacing(0);
    QList<QTextLength> widths;
    for (double w : pages.columnWidths)
        widths << QTextLength(QTextLength::FixedLength, w);
    tableFormat.setColumnWidthConstraints(widths);
    for (const GridRow &r : grid) {
        if (r.page != page) {
            if (table) {
                cursor.movePosition(QTextCursor::End);
                QTextBlockFormat breakBefore;
                breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.insertBlock(breakBefore);
            }
            page = r.page;
            int rows = 0;
            for (const GridRow &other : grid)
                rows += other.page == page ? 1 : 0;
            table = cursor.insertTable(rows, n, tableFormat);
            rowInTable = 0;
        }
        if (r.span)
            table->mergeCells(rowInTable, 0, 1, n);
        for (int c = 0; c < (r.span ? 1 : n); ++c) {
            const GridCell &cell = r.cells[c];
            QTextCursor at = table->cellAt(rowInTable, c).firstCursorPosition();
            QTextBlockFormat block;
            block.setAlignment(cell.align == Align::Left     ? Qt::AlignLeft
                               : cell.align == Align::Center ? Qt::AlignHCenter
                                                             : Qt::AlignRight);
            at.setBlockFormat(block);
            QTextCharFormat chars;
            chars.setFontWeight(cell.bold ? QFont::Bold : QFont::Normal);
            at.insertText(cell.text, chars);
        }
        ++rowInTable;
    }
    QTextDocumentWriter writer(file, "odf");
    if (!writer.write(&document))
        throw ReportError(QStringLiteral("Cannot write %1: %2")
                              .arg(file, writer.device() ? writer.device()->errorString() : QString()));
}

} // namespace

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

void exportPages(const PageList &pages, ExportFormat format, const QString &hostFile, const QString &title)
{
    switch (format) {
    case ExportFormat::Word:
        writeText(pages, hostFile, title);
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
