#pragma once
// The routines every list-and-detail window repeats around its data controls and grids:
// the record counter in a data control's caption, re-reading a list when the window comes
// back to the front, the Shift-click shortcuts of a list grid, writing one field, rewriting
// the active statement, the name search of movement lists, the cursor of a row grid,
// deleting a record and staying near it, binding a control to a field, taking a closed
// window out of the window registry, and turning a search box into a filter or a word
// condition.
//
// Search texts typed by users go to statements as bound values, never into their text; the
// visible rules (contains, begins with, "*" wildcards, one pattern per word) are those the
// users know.

#include "core/DescriptionSearch.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class QLineEdit;
class QWidget;
namespace ui
{
class DataControl;
class DataGrid;
} // namespace ui

// The data control's move-complete: for the moves (reasons 10, 12 to 15) the caption
// becomes "    Record " + position + " / " + count and the Tag the position. A step before
// the first record goes back to it (position 1); a step past the last shows position 0;
// a record being added shows 0. 0, or -1 after an error (reported).
int AdoNumRec(ui::DataControl *data, int reason);
// Wires AdoNumRec to the data control's MoveComplete.
void connectRecordCounter(ui::DataControl *data);

// A window's activation: unless the window holds a lock (`lockFlag` set) or the data
// control is unbound, re-reads the list. Mode 0 re-reads; 1 re-reads without position and
// goes to the first record; 2 to the last; 10 re-reads and goes back to the same record.
void AdoFormAct(int mode, ui::DataControl *data, short lockFlag);

// A list grid's mouse-up: with Shift (shift state 1), the left button (1) re-reads the list
// and the right button (2) opens the grid query editor on it.
void AdoGCMouse(ui::DataControl *data, int shift, int button);
// Wires AdoGCMouse to the grid's MouseUp, for its data source.
void connectGridShortcuts(ui::DataGrid *grid);

// Writes one field. Mode 2 appends a record first; 11 assigns without saving; 10 as 1
// without any box; any other mode assigns and saves. A field that already holds the value is
// not written. -1 when the append, the assignment or the save failed (the database's refusal
// included; the value then stays as the record's pending edit), else 0.
int AggRecAdo(int mode, const db::RecordsetPtr &recordset, const QString &field, const QVariant &value);

// The recordset's statement with another select list: "*" replaces it, another list (", A,
// B") is added to it. Mode -1 also drops the row limit "TOP(n)" and the descending orders.
QString QueryAttiva(const db::RecordsetPtr &recordset, const QString &fieldList, int mode);

// A window that shows whether the name search of QueryDB1 filters its list (the job windows
// tick their Check1 and disable their first tool while a name filter is active).
class NameFilterIndicator
{
public:
    virtual ~NameFilterIndicator() = default;
    virtual void showNameFilter(bool active) = 0;
};

// The customer/supplier-name search of a movement list (only while the window's SSTab1
// shows the list): the statement gets " WHERE NOMIN_CF LIKE ?" (the box's text, begins
// with) and " ORDER BY " + order, and becomes the data control's source. A window that is a
// NameFilterIndicator is told whether a name filter is active.
void QueryDB1(QWidget *window, ui::DataControl *data, QString &statement, const QString &order, QLineEdit *searchBox);

// Puts a row grid's cursor on its last row, in the column where the user types first (by
// the option FindA), and gives it the focus.
void SettCursA(ui::DataControl *data, ui::DataGrid *grid);

// Deletes the current record (BlockDBAdo mode 3) and stays near it: on the record after it
// when there was one, else on the last. Mode 10 re-reads the recordset after the delete.
void CancRecMov(int mode, const db::RecordsetPtr &recordset);

// Binds a masked box, data combo or grid-like control to a field; enabled only with a
// field and the flag.
void SettaDataField(QWidget *control, const QString &field, bool enabled);

// Removes from the window registry the first window whose Name is `name`.
void ScaricaForm(const QString &name);

// Positions the recordset on the first record that matches the search box through the
// filter prefix (a field, an operator and, for texts, an opening quote: "CODDES LIKE '";
// "…LIKE '%%" asks for "begins with"). Works on the rows the recordset holds. Without a
// match: message 224 and the box loses its last character (RicTab off) or is emptied.
void ElaboraRicerca(const db::RecordsetPtr &recordset, QLineEdit *searchBox, QString &prefix);

// A search box found nothing: the catalogue message (information box), the focus back to the
// box, and the box emptied (option RicTab) or its last character taken back.
void searchFoundNothing(QLineEdit *searchBox, int message);

// SekkDescr of the box's text (core/DescriptionSearch.h).
void SekkDescr(const QLineEdit *searchBox, const QString &field, QString &first, QString &rest,
               QVariantList &restValues);
