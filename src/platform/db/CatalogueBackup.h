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

#include <QString>

namespace db
{

// Writes the backup of the catalogue into `file` (a host path).
void backupCatalogue(const SessionTarget &target, const QString &file);

// Replaces the content of the catalogue with the backup in `file` (a host path), taken of
// the catalogue `source` (the target's own when empty): the backup must be whole and be one
// of that catalogue. On the embedded engine it is refused while a transaction of the lock
// layer is open on the catalogue. A catalogue that does not exist yet is made.
void restoreCatalogue(const SessionTarget &target, const QString &file, const QString &source = {});

} // namespace db
