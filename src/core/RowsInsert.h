#pragma once
// Writing a list of rows of one table the engine's fastest way (the data layer's row
// append): a posting writing n rows waits on the server once or twice rather than n times.

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Inserts `rows` (each one value per column of `columns`, in that order) into `table` on
// `connection`, inside its transaction when it has one. Nothing is written for no rows.
void insertRows(db::Connection &connection, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows);

// The same inside the connection's transaction, sent without waiting for the server's answer
// (Session::executeWithoutWaiting): the server writes them while the caller goes on, and their
// failure is thrown by the connection's next request, at the latest by its commit. Outside a
// transaction, or with more values than one statement carries, it is insertRows.
void insertRowsWithoutWaiting(db::Connection &connection, const QString &table, const QStringList &columns,
                              const QList<QVariantList> &rows);
