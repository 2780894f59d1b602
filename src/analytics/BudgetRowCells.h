#pragma once
// The typed cells of the two grids that hold budget rows, the budgets' `GridBud` and the
// contract rows' `GridMovv`, whose columns are "Codice", "Voce di Spesa/Ricavo", "Cod.",
// "Centro", "Data Comp.", "Totale" and "Note" (indexes 0 to 6). Account and centre come from
// the pickers: only "Data Comp.", "Totale" and "Note" take typing. After a typed value:
//   - "Data Comp." left empty gets the default date the window gives (the working date, or
//     the contract's date); a typed date is stored in the working-date form (six digits),
//     and a text that is no date is refused (message 222) and the old value comes back;
//   - "Totale" takes numbers only (the grid refuses any other text, message 223);
//   - "Note" keeps its first `noteLength` characters.
// A "." typed in "Totale" is the decimal comma. While the grid's `Tag` is "X" (a delete
// runs) the rules are passed over.

#include <QString>
#include <functional>

namespace ui
{
class DataGrid;
}

namespace budgetColumns
{
constexpr int account = 0;
constexpr int date = 4;
constexpr int amount = 5;
constexpr int note = 6;
} // namespace budgetColumns

// Lets the grid take typing in its three columns and installs the rules above.
void installBudgetRowCells(ui::DataGrid *grid, int noteLength, std::function<QString()> emptyDate);

// The stored form (`FmtData`, six characters) of a typed date text; empty when the text is
// no date.
QString storedDateOfTyped(const QString &typed);
