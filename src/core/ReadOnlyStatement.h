#pragma once
// A statement a user types (a grid's query, the record selection of a label run) that is run
// only to read: one SELECT, on a connection of its own, inside a read-only transaction that is
// rolled back, with the installation's time-outs. The rows read come back detached. It reads
// only the catalogues of the company the user logged into and the shared ones: a statement
// that names another company's catalogue is refused (message 11700) before it runs.

#include "platform/db/Recordset.h"

#include <QString>

// Whether `statement` is one SELECT: it begins with SELECT and holds no ";" outside its
// literals, but a last one.
bool isSingleSelect(const QString &statement);

// The rows of `statement`, with its bound values, read in a read-only transaction on `connectionString`. Throws the
// data layer's errors (a write refused by the transaction among them).
db::RecordsetPtr readOnlyRows(const QString &connectionString, const QString &statement,
                              const QVariantList &params = {});
