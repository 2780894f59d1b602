#pragma once
// Writing many rows of one table in few statements: the rows go in multi-row INSERT
// statements, as many rows to a statement as the engines' limit on bound values allows, so
// that a posting writing n rows waits on the server once rather than n times.

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Inserts `rows` (each one value per column of `columns`, in that order) into `table` on
// `connection`, inside its transaction when it has one. Nothing is written for no rows.
void insertRows(db::Connection &connection, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows);
