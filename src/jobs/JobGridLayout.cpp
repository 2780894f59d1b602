/*
 * Lays the company's chosen columns over the two grids of a jobs window. PersGridCP2 picks the
 * rows of a kind through jobGridRowsOf, which hands out references into the shared GJobs arrays,
 * so those must be filled before the call. The list grid takes the rows by position, while the
 * lines grid keeps its own columns and is matched by field name. A first grid number of 0 ends the
 * call with nothing touched.
 */
#include "jobs/JobGridLayout.h"

#include "core/GlobalJobs.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/widgets/DataGrid.h"

#include <QWidget>
#include <algorithm>

namespace
{

// The rows of one set: grid number, caption, field, width, format and alignment by entry.
struct JobGridRowsOfKind {
    const std::array<int, 20> &grid;
    const std::array<QString, 20> &caption;
    const std::array<QString, 20> &field;
    const std::array<double, 20> &width;
    const std::array<QString, 20> &format;
    const std::array<int, 20> &alignment;
};

JobGridRowsOfKind jobGridRowsOf(const QString &kind)
{
    const JobGlobals &g = GJobs();
    if (kind == QLatin1String("P"))
        return {g.PersGrid8, g.PersGrid9, g.PersGrid10, g.PersGrid12, g.PersGrid13, g.PersGrid14};
    return {g.PersGrid1, g.PersGrid2, g.PersGrid3, g.PersGrid5, g.PersGrid6, g.PersGrid7};
}

void takeJobGridEntry(ui::DataGridColumn &column, const JobGridRowsOfKind &rows, size_t i)
{
    column.setCaption(rows.caption[i]);
    column.setWidth(rows.width[i]);
    column.setNumberFormat(rows.format[i]);
    column.setAlignment(rows.alignment[i]);
}

} // namespace

void PersGridCP2(const QString &kind, QWidget *window)
{
    const JobGridRowsOfKind rows = jobGridRowsOf(kind);
    if (rows.grid[0] == 0 || !window)
        return;
    atRoutineBoundary(QStringLiteral("Sect. PersGridCP2()"), [&] {
        for (const char *box : {"MaskEdBox40", "MaskEdBox20"})
            if (auto *w = window->findChild<QWidget *>(QString::fromLatin1(box)))
                w->hide();
        // the list grid: its columns after the first are the rows' own (jobs, grid number 2)
        auto *list = window->findChild<ui::DataGrid *>(QStringLiteral("GridMov"));
        if (list && kind == QLatin1String("C") && rows.grid[0] == 2) {
            while (list->ColumnCount() < 12)
                list->addColumn(QString(), QString());
            // Columns 1 to 11 start hidden and come back one at a time below, so those without an
            // entry stay hidden. Entry 0 goes to column 1 and entry 10 to column 11.
            for (int c = 1; c <= 11; ++c)
                list->Columns(c).setVisible(false);
            for (size_t i = 0; i < rows.grid.size() && rows.grid[i] >= 1 && int(i) + 1 < list->ColumnCount(); ++i) {
                ui::DataGridColumn &column = list->Columns(int(i) + 1);
                column.setDataField(rows.field[i]);
                takeJobGridEntry(column, rows, i);
                column.setVisible(true);
            }
        }
        // the lines grid keeps its columns and their order: a column the rows name takes their
        // layout, one they skip is hidden, and so are those after the last named one
        auto *lines = window->findChild<ui::DataGrid *>(QStringLiteral("GridMovv"));
        if (!lines || (kind != QLatin1String("C") && kind != QLatin1String("P")))
            return;
        JobGlobals &g = GJobs();
        g.PersGridLinee = true;
        const QString discount2 = DizionMsg(1210);
        const QString discount3 = DizionMsg(1211);
        size_t i = 0;
        int j = 1;
        const int last = std::min(29, lines->ColumnCount() - 1);
        // The index i moves on only after a match, so the rows must follow the order of the grid's
        // columns. With columns A, B, C and rows A, C, column B is hidden and C takes the second
        // row. A row whose field does not occur further on holds i in place, and the remaining
        // columns are hidden.
        for (; j <= last && i < rows.grid.size() && rows.grid[i] != 0; ++j) {
            ui::DataGridColumn &column = lines->Columns(j);
            if (column.DataField().compare(rows.field[i], Qt::CaseInsensitive) != 0) {
                column.setVisible(false);
                continue;
            }
            takeJobGridEntry(column, rows, i);
            column.setVisible(true);
            // PersGridLinee stays true unless a matched column carries the exact text of message
            // 1210 or 1211 as its caption.
            if (rows.caption[i] == discount2 || rows.caption[i] == discount3)
                g.PersGridLinee = false;
            ++i;
        }
        for (; j <= last; ++j)
            lines->Columns(j).setVisible(false);
    });
}
