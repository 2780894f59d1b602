#pragma once
// Typed edits in a work window's grid: the record is locked (BlockDBAdo with one of its
// fields) before its first typed value, the edit is written under that lock when the grid
// leaves the record (row, tab, window or program), and the lock ends with SBlockDBAdo. A
// write the database refuses is rolled back and the list read again, so that the grid shows
// what the database holds: a duplicate key with catalogue message 159, any other refused
// value with message 9731, other failures in the error box. No engine text reaches the user.
//
// The data errors of the grid's data control speak the catalogue too: a typed text that is
// not a value of the field's type (error 13) gives message 223 and writes nothing.

namespace ui
{
class DataControl;
class DataGrid;
} // namespace ui

// Installs the edit hooks on the grid (its data control must be set).
void lockGridEdits(ui::DataGrid *grid);

// The data errors of the control (typed values in its grids) in the catalogue's words.
void reportGridErrorsInCatalogueTerms(ui::DataControl *data);
