#pragma once
// What the article picker's openers compute before they show it: the window that called it
// (by caller code), the warehouse whose articles it lists, and the list's first statement.
//
// The picker's caller is found in the window registry under the key its caller code names
// (the job "Tremila", the quote "Tremilauno", the work sheet "Tremilaquatt", the current modal
// companion "Duecento" …); the codes are compared as numbers, so "000" is the main window.
// A document's warehouse is the position of its warehouse in code order (DEPOSITO): 0 or none
// is the first warehouse, whose tables carry no suffix; position n lists tbArt<n + 1>.
// Typed texts never enter a statement: the job rows' code or description becomes a bound,
// escaped LIKE prefix.

#include "articles/engine/ArticleSearch.h"
#include "articles/engine/BoundText.h"

#include <QString>
#include <QVariant>

// The registry key of the picker's caller; empty for a code the picker does not know.
QString pickerCallerKey(const QString &callerCode);

// True when the text can end a table name as a warehouse suffix: empty, or digits only.
bool isWarehouseSuffixText(const QString &suffix);

// The suffix of a caller header's DEPOSITO: empty for Null, 0 or less, else DEPOSITO + 1.
QString pickerWarehouseSuffix(const QVariant &deposito);

// The typed filter of a job row: the column searched ("CODICE" or "DESCRIZION") and the text
// its value begins with. An empty text is no filter.
struct PickerFilter {
    QString field;
    QString prefix;
    bool isBlank() const { return prefix.trimmed().isEmpty(); }
};

// The document picker's list (SeekA): every column of the warehouse's articles matching the
// filter, sorted by description (by code with OrdCD 1); an empty list ("TOP(0) *") with
// FastExe and QrySel when there is no filter. A field other than CODICE or DESCRIZION, or a
// suffix that is not digits, throws std::invalid_argument.
BoundText seekAListStatement(const QString &suffix, const PickerFilter &filter, const ArticleListOptions &options);

// The chooser's list (SeekAA): the article columns the choosers read, of warehouse `suffix`
// ("1" is the first warehouse), with the caller's own condition (a fixed text such as
// "DIST = 1", never typed), empty with FastExe and QrySel.
QString seekAAListStatement(const QString &suffix, const QString &condition, const ArticleListOptions &options);

// The sort statement of the picker's tools: the whole list of the warehouse again, with only
// the caller code's bill-of-materials filter ("DIST = 1" for 400, 402, 403; "DIST = 0" for 401),
// sorted by `sortColumn`, at most LimitMgTop rows with FastExe and QrySel.
QString pickerSortStatement(const QString &suffix, const QString &callerCode, const QString &sortColumn,
                            const ArticleListOptions &options);
