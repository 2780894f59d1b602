/*
 * Helpers for the events and queries of grids, which share no state with one another. Each runs
 * its body inside a routine boundary that handles its errors, and several hand results back
 * through reference parameters: the key code, the condition text and its bound values. Writing a
 * pending edit is the one with two outcomes to merge, as a lock conflict is kept apart from other
 * errors and told after the boundary has ended.
 */
#include "core/windows/GridRoutines.h"

#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/PostingTransaction.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QTableWidget>

namespace
{

// The provider's general failure (E_FAIL, hexadecimal 80004005).
constexpr long generalFailure = -2147467259;

QString cellText(const QTableWidget &grid, int row, int column)
{
    // A QTableWidget has no item for a cell that was never filled; such a cell reads as empty
    // text.
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->text() : QString();
}

// A value written without quotes in a condition is a number with "." as decimal point; a
// text that is none stays a text.
QVariant unquotedValue(const QString &text)
{
    // The United States locale gives the "." as decimal point whatever the installation uses; its
    // thousands separator is cleared so that a "," does not count as grouping.
    vb::Locale sqlNumber = vb::Locale::us();
    sqlNumber.thousandsSeparator = QChar();
    const auto number = vb::toNumber(text, sqlNumber);
    if (!number)
        return text;
    // Whole numbers are bound as integers: "42" gives the integer 42, while "42.0" and "4e1" stay
    // doubles. The limit of 9.0e15 lies just under 2^53 (about 9.007e15), up to which a double
    // holds each whole number exactly, so the conversion loses nothing.
    if (!text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive) && *number >= -9.0e15 && *number <= 9.0e15)
        return qlonglong(*number);
    return *number;
}

} // namespace

void VerifGrid(ui::DataGrid &grid, int &keyAscii)
{
    atRoutineBoundary(QStringLiteral("Sect. VerifGrid() ") + grid.objectName(), [&] {
        // the grid reads its cells in the installation's locale, whatever the user's
        // dictionary: only where "," is the decimal separator does a "." become one
        if (vb::Locale::forIso(GLocale().Iso).decimalSeparator != u',')
            return;
        if (keyAscii != 46 || grid.Col() < 0)
            return;
        // A format such as "#,##0.00" marks a number column; in other columns the "." stays as
        // typed. Changing `keyAscii` changes the caller's key code.
        if (grid.Columns(grid.Col()).NumberFormat().startsWith(u'#'))
            keyAscii = 44;
    });
}

bool VerifGridEdt(ui::DataControl &data, ui::DataGrid &grid)
{
    // Filled in the catch below and run after the boundary has returned; empty means that no lock
    // conflict was met.
    std::function<void()> heldTold;
    const bool written = atRoutineBoundaryPassingOver(
        QStringLiteral("Sect. VerifGridEdt() - ") + grid.objectName(),
        [](const PendingError &error) { return error.Number == generalFailure; },
        [&] {
            // An empty Tag reads as 0, so a data control without a number in its Tag is not
            // written here.
            const db::RecordsetPtr rs = data.Recordset();
            if (!rs || vb::Val(data.Tag()) <= 0 || rs->Eof() || rs->Bof())
                return;
            if (rs->EditMode() == db::adEditNone && !grid.DataChanged())
                return;
            try {
                rs->Update();
            } catch (const db::DbException &e) {
                const std::shared_ptr<db::Connection> connection =
                    e.error().nativeError == db::nativeLockConflict ? rs->ActiveConnection() : nullptr;
                // Errors other than a lock conflict, and a conflict without a connection to ask,
                // go on to the boundary.
                if (!connection)
                    throw;
                // another workstation holds the row: the lock box names the holder, in place
                // of the data layer's time-out text
                heldTold = lockConflictTold(*connection);
            }
        });
    // The conflict was caught inside the body, so `written` does not tell of it; the result has to
    // be false explicitly.
    if (!heldTold)
        return written;
    heldTold();
    return false;
}

QString CampiGrid(ui::DataGrid &grid)
{
    QString fields;
    atRoutineBoundary(QStringLiteral("Sect. CampiGrid() ") + grid.objectName(), [&] {
        for (int i = 0; i < grid.ColumnCount(); ++i) {
            const QString field = grid.Columns(i).DataField();
            if (field.isEmpty())
                continue;
            // The separator depends on the text so far and not on the index: columns CODE, unbound
            // and NAME give "CODE, NAME", and an unbound first column leaves no leading comma.
            if (!fields.isEmpty())
                fields += QStringLiteral(", ");
            fields += field;
        }
    });
    return fields;
}

void SetLeftColGrid(ui::DataGrid &grid, int col1, int col2, int col3, int col4)
{
    atRoutineBoundary(QStringLiteral("Sect. SetLeftColGrid()"), [&] {
        const int columns[] = {col1, col2, col3, col4};
        const int k = GOptions().PrdfCod;
        // The range is tested before the array is read. With `PrdfCod` 2 and columns 3, 5, 0, 0
        // the grid scrolls to column 5; with 3 the entry is 0 and the grid stays.
        if (k >= 1 && k <= 4 && columns[k - 1] > 0)
            grid.setLeftCol(columns[k - 1]);
    });
}

void QryMSFlexGrid(int mode, QTableWidget &grid, short &negate, const QString &field, const QString &quote,
                   QString &condition, QVariantList &values)
{
    atRoutineBoundary(QStringLiteral("Sect. QryMSFlexGrid()"), [&] {
        // Conditions and values are gathered apart and appended together at the end, so that an
        // error halfway does not leave the caller with "?" marks and values that no longer match.
        QString rows;
        QVariantList rowValues;
        for (int row = 1; row < grid.rowCount(); ++row) {
            QString value;
            if (mode == 609) {
                // `negate` is the caller's variable: in mode 609 each row overwrites it, and it
                // leaves with the sign of the last row.
                negate = cellText(grid, row, 0) == QLatin1String("<>") ? -1 : 0;
                value = cellText(grid, row, 1);
            } else {
                value = cellText(grid, row, 0);
            }
            // The joining word follows the row being added, not the one before. In mode 609, rows
            // "=" 10 and "<>" 20 on COD give "COD = ? AND COD <> ?". A blank value cell is not
            // skipped and adds its own comparison.
            if (!rows.isEmpty())
                rows += negate ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            rows += field + (negate ? QStringLiteral(" <> ?") : QStringLiteral(" = ?"));
            rowValues << (quote.isEmpty() ? unquotedValue(value) : QVariant(value));
        }
        if (rows.isEmpty())
            return;
        if (!condition.isEmpty())
            condition += QStringLiteral(" AND ");
        // The parentheses keep an OR between the rows from loosening earlier conditions: "A = ?
        // AND (COD = ? OR COD = ?)".
        condition += u'(' + rows + u')';
        values += rowValues;
    });
}
