#pragma once
// Backups of whole catalogues and their restore, on either engine. A backup is written under
// a temporary name, checked and only then put in place of the file of the same name, so that
// a backup that fails leaves the previous one. A restore checks the file first and replaces
// the catalogue's content as a whole or not at all.
//
// The embedded engine copies the catalogue with its online backup in one step, so that the
// copy is one consistent picture of the file. A picture may hold the writes of a transaction
// of the lock layer still open elsewhere, with their undo rows beside them: the restore
// applies those undo rows, as for a connection gone, so that a restored catalogue holds
// committed rows only. The server engine dumps the catalogue's schema with its own dump
// program and restores it in one server transaction, the live schema set aside and dropped in
// that same transaction.

#include "platform/db/Session.h"

#include <QList>
#include <QString>
#include <functional>

namespace db
{

// Writes the backup of the catalogue into `file` (a host path).
void backupCatalogue(const SessionTarget &target, const QString &file);

// Writes `copyFile` (a host path) beside the catalogue's backup `backupFile`: a database file
// of the catalogue that the embedded engine opens as it is. False, writing nothing, on the
// server engine, which keeps no catalogue as a file of its own.
bool writeAttachableCopy(const SessionTarget &target, const QString &backupFile, const QString &copyFile);

// Replaces the content of the catalogue with the backup in `file` (a host path), taken of
// the catalogue `source` (the target's own when empty): the backup must be whole and be one
// of that catalogue. On the embedded engine it is refused while a transaction of the lock
// layer is open on the catalogue. A catalogue that does not exist yet is made.
void restoreCatalogue(const SessionTarget &target, const QString &file, const QString &source = {});

// ---- Sets: several catalogues backed up as one moment and restored all or none ----
//
// A set's backups are one copy of one moment: on the server engine every catalogue is dumped
// under one snapshot of the database; on the embedded engine every file's picture is taken
// while no writer of any of them can commit (the files' writers are held off for as long as it
// takes to open a read of each). A transaction that spans several catalogues is in all of its
// catalogues' copies or in none. The set's mark (a small text file beside the backups) names
// each file with its size and digest and is written last: a set whose backup failed is the
// previous one, whole and marked; a file changed or damaged since, or one of another set, does
// not match the mark.

struct BackupSetMember {
    SessionTarget target;
    QString file; // host path of the catalogue's backup file
};
// Told the catalogue at hand as the work reaches it.
using BackupSetStep = std::function<void(const QString &catalogue)>;

// Writes the backup of every member into its file, and the mark `markFile` (host path). Each
// file is written under a temporary name; none takes the place of the previous one until all
// are written and checked.
void backupCatalogueSet(const QList<BackupSetMember> &members, const QString &markFile, const BackupSetStep &step = {});

// Restores every member's catalogue from its file, all or none. Before anything changes: every
// file is checked whole and, when the mark exists, against it (a set without a mark, written by
// an earlier version, is checked file by file); the program's connections of other processes to
// the catalogues are ended (the server engine) or name the processes that use them and refuse
// (the embedded engine, which cannot end them). Then the catalogues are replaced: the server
// engine in one transaction, which first takes every table of them for itself; the embedded
// engine file by file as one unit (CatalogueRestoreJournal.h): the catalogues as they were
// kept aside and put back when one fails, and a restore stopped halfway finished or undone
// whole at the next start. `step` is told each catalogue as it is checked and, on the embedded
// engine, as it is replaced. `begun` is set once the catalogues began to be replaced (the
// program's own connections to them are gone by then, whatever the outcome). Throws on
// failure.
void restoreCatalogueSet(const QList<BackupSetMember> &members, const QString &markFile, bool &begun,
                         const BackupSetStep &step = {});

} // namespace db
