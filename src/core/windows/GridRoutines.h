#pragma once
// Small routines of the windows' grids: the decimal key of number columns, writing a grid's
// pending edit, the field list of a grid, the column a rows grid scrolls to, and the
// condition built from the values of a flex grid.

#include <QString>
#include <QVariantList>

class QTableWidget;
namespace ui
{
class DataControl;
class DataGrid;
} // namespace ui

// A grid's KeyPress: a "." (46) typed in a column whose NumberFormat begins with "#"
// becomes "," (44) where the installation's locale writes "," as its decimal separator (the
// grid reads its cells in that locale, whatever the user's dictionary).
void VerifGrid(ui::DataGrid &grid, int &keyAscii);

// Writes the data control's current record when its Tag reads a number above 0, it is on a
// record and the record is being edited or the grid holds a change. The provider's general
// failure is passed over; a record another workstation holds is told by the lock box naming
// the holder; other errors go to the error box. False when the write failed (the edit stays
// pending), so that the caller stops where it is.
bool VerifGridEdt(ui::DataControl &data, ui::DataGrid &grid);

// The DataField of each column that has one, in column order, joined by ", ".
QString CampiGrid(ui::DataGrid &grid);

// The grid scrolls to the k-th of the four columns, k being the option `PrdfCod`, when that
// column number is above 0.
void SetLeftColGrid(ui::DataGrid &grid, int col1, int col2, int col3, int col4);

// The condition of the value rows of a flex grid (the QTableWidget keeps the flex grid's
// rows: row 0 is its fixed header row, the values are in rows 1 to the last), appended to
// `condition` in parentheses, after " AND " when the condition is not empty. In mode 609
// column 0 holds the operator ("<>" negates the row) and column 1 the value; in any other
// mode column 0 holds the value and `negate` holds for every row. A negated row reads
// "field <> ?" and is joined by " AND ", any other "field = ?" joined by " OR ".
//
// The values are bound, not written into the condition: each "?" takes the next value
// appended to `values`, as text when `quote` is not empty (a quoted text value), as a
// number when it is empty. A grid without value rows adds nothing.
void QryMSFlexGrid(int mode, QTableWidget &grid, short &negate, const QString &field, const QString &quote,
                   QString &condition, QVariantList &values);
