#pragma once
// The lines a fulfilment run writes into the process log between its header and its last
// line: the row line of a source row and the lot table of an article.

#include "platform/db/Recordset.h"

#include <QString>

// " >", the code in 15 characters, the description in 50, the unit in 4 (each left-aligned,
// cut), and the quantity right-aligned in 11, one blank between them.
QString fulfilmentRowLine(const QString &code, const QString &description, const QString &unit, double quantity);

// Writes the row line into the log open under `fileNumber`.
void LogFile_Proc0(const QString &code, const QString &description, const QString &unit, double quantity,
                   short fileNumber);

// Writes the lot table of `lots` (supplier, cost, on hand, ordered, committed of each lot)
// followed by an empty line, and leaves the recordset on its first lot.
void LogFile_Proc1(db::Recordset &lots, short fileNumber);
