#pragma once
// The backup loop over every catalogue of the installation that a list condition leaves: one
// backup file per catalogue in the shared TEMP folder and, on request, beside it an attachable
// copy of the catalogue's database file. The engines have no procedure of their own that could
// write a backup on the server's side, so the program runs the loop itself, catalogue by
// catalogue.

#include <QString>
#include <QStringList>

namespace db
{
struct SessionTarget;
}

// The program's catalogues of the installation, by name, that a list condition keeps: the
// condition is the one the backup window appends to its list of catalogues, made of
// " AND Name <> 'X'" (X left out) and " AND Name = 'X'" (only the X named) parts; the server's
// own databases (master, model, msdb) are none of the program's.
QStringList backupLoopCatalogues(const QString &condition);

// Backs up one catalogue into its backup file; with `attachableCopy`, writes beside it
// `<catalogue>.mdf`, a database file of the catalogue that the embedded engine opens as it is.
// False when the engine keeps no catalogue as a file of its own (the server engine): no copy is
// written then. Throws on failure.
bool backupLoopCatalogue(const QString &catalogue, bool attachableCopy);
