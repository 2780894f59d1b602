#pragma once
// The services of system maintenance that the common routines use: making a company
// database available and handing back a connection that runs in it, and running one
// statement under an exclusive table lock.

#include "core/DataAccess.h"

#include <QString>
#include <QVariantList>

// Makes a database of the company folder available. `name` is the base name with a
// prefix: "*" makes the catalogue available when the server does not have it yet and
// returns in `command` an open connection on it; "-" only tells whether it exists,
// appending "+" to `name` when it does. `filePath` is the folder plus the base name
// (without ".mdf"). Needs one of the long-lived connections (ConnDitte, ConnDizion) open.
// 0 on success, -1 on failure; a failed statement is silent when `tolerant` is not 0.
int ConnettiDBs(QString &name, const QString &filePath, ConnectionPtr &command, short tolerant);

// Runs `statement` (with its bound values) in the catalogue of a company database in one
// transaction, under an exclusive lock of `table` when `exclusiveLock` is not 0. Refuses
// with message 136 when another connection holds a lock on the table. 0 when the
// statement ran and was committed, -1 otherwise.
int BloccaTbDBs(const QString &databaseName, const QString &companyFolder, const QString &table, short exclusiveLock,
                const QString &statement, const QVariantList &params = {});
