#pragma once
// Checking, compacting and renumbering a whole catalogue, on either engine. The embedded
// engine checks its file with its own integrity check and compacts it by rewriting it; the
// server engine reads every row of every table of the schema and rewrites the tables one by
// one. Nothing here repairs by dropping data.

#include "platform/db/Session.h"

#include <QString>
#include <QStringList>

namespace db
{

// What the engine finds damaged in the catalogue (its lines, at most twenty); empty when the
// catalogue reads whole. The catalogue is not changed, nor its file written.
QStringList catalogueDamage(const SessionTarget &target);

// Compacts the catalogue: the embedded engine rewrites its file, the server engine each table
// (and renews its statistics) under a short lock time-out. Returns what was busy and stopped
// the work: a table's name, or the catalogue's when the whole file was; empty when done.
// The embedded engine refuses while a transaction of the lock layer is open on the catalogue,
// since rewriting the file may renumber the rows its undo log and locks name.
QString compactCatalogue(const SessionTarget &target);

// How identity counters are set again.
enum class IdentityReseed {
    None = 0,
    EmptyTables = 1, // an empty table counts from 1 again
    AllTables = 2,   // every table goes on from its highest identity (from 1 when empty)
};
// Sets the identity counters of the catalogue's tables; returns the tables it set.
QStringList reseedIdentities(const SessionTarget &target, IdentityReseed mode);
// The value the next row added to the table takes for its identity column (tests, reports).
qint64 nextIdentity(Session &session, const QString &table);

// The catalogue cannot be written (a read-only file; a read-only server).
bool catalogueReadOnly(const SessionTarget &target);
// Makes it writable where the installation allows it; returns whether it is writable now.
bool makeCatalogueWritable(const SessionTarget &target);

} // namespace db
