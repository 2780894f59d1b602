#pragma once
// The open items of one document: the condition that selects them in tbPartite (the party,
// the document's number, suffix and date, and the causal of its kind), handed to the main
// window's open-items view. The condition's values are bound, never pasted.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

// The condition (" AND CODICE_CF = ? AND NUMDOC = ? …", beginning with " AND ") and its
// values for the document's current record; `partyTable` becomes "tbFornitori" for caller
// code "11", else "tbClienti".
QString openItemsCondition(const db::RecordsetPtr &document, const QString &callerCode, QVariantList &values,
                           QString &partyTable);

// Builds the condition and calls the open-items view "ElabPartt" (condition, values, party
// table, 3) of the main window registered as "Zero". This program's main window has no
// such view: the call ends in the error box ("Sect. ElabPartDoc()").
void ElabPartDoc(const db::RecordsetPtr &document, const QString &callerCode);
