#pragma once
// Row states of an open document: the delivered quantities flipped between all and none, the
// header marked fulfilled when no row is open any more, and the check of the one required
// field the company configures.

#include "platform/db/Recordset.h"

#include <QString>

// Flips the delivered quantity of every row not yet fulfilled (RUN) between "all" (the row's
// QUANTITA) and "none", the direction taken from the first row: QUANTITA1 for `selector` 0 and
// any unknown value, QUANTITA3 for 2, QTA_SCAR for 3. A Null QUANTITA2 takes QUANTITA. All
// rows change in one transaction of the rows' connection: a row held by another workstation
// leaves every row as it was and the user is told who holds it. The rows are left on their
// first row. False when nothing was changed because of a failure (the user has been told).
bool InvertiQta(int selector, const db::RecordsetPtr &rows);

// Marks the document header fulfilled (RUNDOC 1 and, except for customer and supplier orders,
// EVASO the state word of vocabulary category 12 in the user's language) when the rows table
// `rowsTable` holds no row of `number` with a quantity above 0 that is not excluded. The
// header is saved.
void EvasOrdTesta(qint32 number, const QString &rowsTable, const db::RecordsetPtr &header,
                  const db::RecordsetPtr &rows);

// The company's required field (tbConf1.VRFCAMPTC1: "T" + a header field, or another letter
// + a row field), checked when the option VrfCampTC0Abil is set: a blank header field, or
// rows of document `number` in `rowsTable` whose field is blank, are reported (message 712);
// the document is not blocked. A configured name that is not a column of the table is
// refused with an error and nothing read. Returns 0.
int VrfCampTC0(const db::RecordsetPtr &header, db::RecordsetPtr &rows, const QString &rowsTable, const QString &number);
