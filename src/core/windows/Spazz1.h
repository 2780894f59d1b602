#pragma once
// Row insertion in the line grids: makes room for a blank row at the cursor of a rows
// recordset ordered by its identity column SQZ. A row is appended at the end and the
// content of every row from the insertion point on moves down by one, from the last row
// backwards; the row at the insertion point is then blanked and given the calling window's
// defaults. Rows that hang on a row by its SQZ (the trace rows of supplier orders, caller
// "7"; the notes of special price lists, caller "3007") move with it.
//
// The whole insertion is one transaction of the rows recordset's connection: a failure
// rolls it back and leaves the rows (and their dependent rows) as they were.

#include "core/DataAccess.h"

#include <QString>

class QWidget;

namespace ui
{
class DataGrid;
}

// What the routine reads of the calling window besides its recordsets.
struct Spazz1Window {
    ui::DataGrid *GridMovv = nullptr; // scrolled when the column flag is not 0
    QWidget *ActiveBarPP = nullptr;   // takes the focus after the insertion
    QString umTool;                   // text of the tool "UM" (caller "3002")
};

// Inserts the blank row; the caller code selects the defaults, the link field ties the rows
// to the header ("NUMERO_DOC", "NUMERO", "CODCONTO"), the copy key is handed to CopiaRecord.
// Failures are reported in the error box ("Sect. Spazz1()").
void Spazz1(const Spazz1Window &window, const QString &callerCode, const QString &linkField, const QString &copyKey,
            const db::RecordsetPtr &header, const db::RecordsetPtr &rows, int columnFlag);
