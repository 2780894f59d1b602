#pragma once
// The business-intelligence workbooks shipped with the program: one file per extraction of
// data/seed/DITTE/tbBI.tsv, at its PATHH under the shared folder, with its data sheets
// (SCHEDADATI1 to 3) headed above the first cell of their data ranges, and a summary sheet.
// A workbook already there is the user's and is left as it is.

#include <QString>
#include <QStringList>

// Returns an empty text, or what could not be written; `written` receives each file written.
QString installBiWorkbooks(const QString &seedFile, const QString &shared, QStringList *written = nullptr);
