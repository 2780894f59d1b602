#pragma once
// Small routines the windows share: bound check boxes, emptying a field on request, whether
// a window is open, the names of weekdays and months, the list of the company's years, and
// the translation of a window at its initialisation.

#include <QString>

class QCheckBox;
class QWidget;
namespace db
{
class Recordset;
}

// On a record: a non-zero `enable` enables the box, and the box is set from the Boolean
// field when they disagree (a Null field counts as false). 0, or -1 after an error (shown
// in the error box).
int InsCheckBox(QCheckBox &box, const QString &field, int enable, db::Recordset &rs);

// A check box clicked on a record: when it now disagrees with the field, asks the catalogue
// message `messageNumber` (Yes/No). Yes: -1, the caller writes the change. No: the box is
// put back and the result is 0. Agreement, or no record: 0.
int VrfCheckBox(QCheckBox &box, const QString &field, int messageNumber, db::Recordset &rs);

// Asks message 230 (Yes/No); Yes empties the field: an empty text for a text (also a Null
// text field), 0 for anything else. Errors reach the caller.
void CancCampoRs(const QString &field, db::Recordset &rs);

// -1 when a window with this name (objectName) is registered in `Finestre`, else 0.
int InsiemeFF(const QString &name);

// Category 94: the name of weekday `number` (Sunday = 1); category 95: the name of month
// `number`. Italian installations use the Italian names ("domenica", "Marzo": months with a
// capital); others read the vocabulary `tbControlli` of the dictionary database in the
// user's language, and a missing word shows message 631. Any other category, and errors
// (shown in the error box), give an empty text.
QString MonthDayName(short category, int number);

// Translates the window as each window's initialisation does (DizionForm with group 0, the
// window's name and no variant key) and returns -1. The counts and the control are not used.
int VerifUT1(QWidget &window, int tabCount, int toolCount, QWidget *control);

// Fills `ElencoAnni` with the field ANNO of up to ten records, moving backwards from the
// last record (from the current one when `start` is -1), and puts the recordset back where
// it was. With the years in ascending order the newest comes first.
void EserciziAzienda(db::Recordset &years, int start);
