#pragma once
// The currency of a document: its exchange rate and decimals taken from the currency table.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

// Looks the currency (its name, `XXX` of tbValute) up on the database of `connectionString`
// and, when found, sets the current record's `CAMBIO` to the currency's `EXTRAEURO` when that
// is above 0 and `NUMDEC` to its `DECIMALI`. A Null or blank currency, or one not in the
// table, leaves the record alone. 0, or -1 after an error (shown in the error box).
int GestValuteDoc(const QVariant &currency, const db::RecordsetPtr &document, const QString &connectionString);
