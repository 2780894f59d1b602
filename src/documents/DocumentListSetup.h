#pragma once
// SettaDocumenti: prepares a document list window of the family's programs (quotes, customer
// orders, supplier orders, supplier requests for offer and customer order confirmations, all
// in MOVIMENT) before it is shown: its tag, caption and registry key, its kind and list
// statement, its data controls, toolbars and grids, its placement, the main window's tool of
// the list, its caller code and its translation. The target window offers by name: the data
// controls "DatMov", "DatMovv", "DatTracc", "DatPagam"; the grids "GridMov", "GridMovv"; the
// command bars "ActiveBarPP", "ActiveBarPP1", "ActiveBarPrc", "ActiveBar21"; the boxes "vrf",
// "MaskEdBox7", "MaskEdBox12", "MaskEdBox21", "MaskEdBox30" and the buttons "Command1",
// "Command2". Its kind, field list and list statement are the window's properties "SpcTB",
// "StrAdo0" and "SqlFAD0", its registry key "RifMem". A control the window lacks is passed
// over.

#include <QString>
#include <functional>

class QWidget;

// One document list kind, by document code.
struct DocumentListKind {
    short code = 0;
    QString tag;      // the window's Tag
    QString key;      // its key in Finestre
    QString kind;     // SpcTB: the suffix of its tables
    QString mainTool; // the main window's tool of the list; empty for none
};

// The kind of a document code (5, 6, 7, 4000, 4001); nullptr for another code.
const DocumentListKind *documentListKind(short code);

// The list statement: the window's field list over the kind's headers not yet processed, with
// the caller's condition (a fragment the calling program forms, beginning "AND …" or empty),
// by number; with `access` the newest 26 first.
QString documentListStatement(const QString &fields, const QString &kind, const QString &condition, bool access);

// `code` 4001 comes back as 6; a refusal sets `condition` to "*".
void SettaDocumenti(QWidget *window, short &code, QWidget *mainWindow, QString &condition, const QString &caption,
                    short flag);

// Tests look at the prepared window in place of its showing; empty restores it.
void setDocumentListRunner(std::function<void(QWidget &)> runner);
