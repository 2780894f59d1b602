// The workbook export: one sheet with the column headings in its first row, frozen and
// filtered, then the data rows only; numbers are numbers and dates are dates, formatted as
// the report prints them, so that the sheet can be sorted, filtered and added up. Group
// headers and totals are bold. Rows are written in order in the library's constant-memory
// mode, which keeps a workbook of any length small in memory.

#include "platform/report/ExportRows.h"
#include "platform/reportdefs/ReportError.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <xlsxwriter.h>

namespace report
{

namespace xlsx
{

// Points of the report to the width unit of the sheet's columns (a digit of the default font).
constexpr double pointsPerCharacter = 5.5;

class Formats
{
public:
    Formats(lxw_workbook *book, bool monthFirst) : book_(book)
    {
        for (int b = 0; b < 2; ++b) {
            text_[b] = b ? workbook_add_format(book) : nullptr;
            date_[b] = workbook_add_format(book);
            format_set_num_format(date_[b], monthFirst ? "mm/dd/yyyy" : "dd/mm/yyyy");
            if (b) {
                format_set_bold(text_[1]);
                format_set_bold(date_[1]);
            }
        }
    }
    // the sheet's own default (no format) for what needs none
    lxw_format *text(bool bold) const { return bold ? text_[1] : nullptr; }
    lxw_format *date(bool bold) const { return date_[bold ? 1 : 0]; }
    // -1 decimals: as the number needs; a code (shown as text) has no grouping
    lxw_format *number(int decimals, bool grouped, bool bold)
    {
        if (decimals < 0 && !bold)
            return nullptr;
        const int key = (decimals + 1) * 4 + (grouped ? 2 : 0) + (bold ? 1 : 0);
        lxw_format *&f = numbers_[key];
        if (!f) {
            f = workbook_add_format(book_);
            QByteArray pattern = grouped ? QByteArray("#,##0") : QByteArray("0");
            if (decimals > 0)
                pattern += '.' + QByteArray(decimals, '0');
            format_set_num_format(f, decimals < 0 ? "General" : pattern.constData());
            if (bold)
                format_set_bold(f);
        }
        return f;
    }

private:
    lxw_workbook *book_;
    lxw_format *text_[2];
    lxw_format *date_[2];
    QHash<int, lxw_format *> numbers_;
};

// A number rounded to `decimals` places, half away from zero, decided on its decimal text.
double roundedTo(double value, int decimals)
{
    return QString::number(value, 'f', decimals).toDouble();
}

void check(lxw_error error, const QString &file)
{
    if (error != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(file, QString::fromUtf8(lxw_strerror(error))));
}

} // namespace xlsx

void writeWorkbook(const PageList &pages, const QString &hostFile, const QString &title)
{
    const QByteArray path = QFile::encodeName(hostFile);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book)
        throw ReportError(QStringLiteral("Cannot write %1").arg(hostFile));
    QByteArray sheetName = title.left(31).toUtf8();
    for (char &ch : sheetName)
        if (QByteArray("[]:*?/\\'").contains(ch))
            ch = ' ';
    lxw_worksheet *sheet =
        workbook_add_worksheet(book, sheetName.trimmed().isEmpty() ? nullptr : sheetName.trimmed().constData());
    xlsx::Formats formats(book, pages.monthFirst);
    const int columns = int(pages.columnWidths.size());
    for (int c = 0; c < columns; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), pages.columnWidths[c] / xlsx::pointsPerCharacter,
                             nullptr);

    // the headings of the first page, then the data rows of every page, in order; the rows
    // are written as they are met, the workbook keeping none of them
    lxw_row_t row = 0;
    for (qsizetype p = 0; p < pages.pages.size(); ++p) {
        int bandRow = -1;
        for (const PageItem &i : pages.pages[p].items) {
            if (i.kind != PageItem::Text)
                continue;
            const bool heading = i.band == Band::ColumnHeading;
            if (heading ? p > 0
                        : i.band != Band::GroupHeader && i.band != Band::Detail && i.band != Band::GroupTotal &&
                              i.band != Band::GrandTotal)
                continue;
            if (i.row != bandRow) {
                if (bandRow >= 0 || p > 0)
                    ++row;
                bandRow = i.row;
            }
            if (i.text.isEmpty())
                continue;
            const lxw_col_t column = lxw_col_t(qBound(0, i.column, qMax(0, columns - 1)));
            const bool bold = i.band != Band::Detail;
            const QVariant &v = i.value;
            switch (heading ? QMetaType::UnknownType : v.typeId()) {
            case QMetaType::Double: {
                double number = v.toDouble();
                // a total is the sum the report prints, not the sum's binary rest (0,1 + 0,2)
                if (i.decimals >= 0 && (i.band == Band::GroupTotal || i.band == Band::GrandTotal))
                    number = xlsx::roundedTo(number, i.decimals);
                worksheet_write_number(sheet, row, column, number,
                                       formats.number(i.decimals, i.valueKind == ValueKind::Number, bold));
                break;
            }
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, row, column, &when, formats.date(bold));
                break;
            }
            default:
                worksheet_write_string(sheet, row, column, cellText(i).toUtf8().constData(), formats.text(bold));
            }
        }
    }
    worksheet_freeze_panes(sheet, 1, 0);
    if (columns > 0)
        worksheet_autofilter(sheet, 0, 0, row, lxw_col_t(columns - 1));
    xlsx::check(workbook_close(book), hostFile);
}

} // namespace report
