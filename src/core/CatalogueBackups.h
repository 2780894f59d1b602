#pragma once
// The catalogues of the program as the maintenance routines name them, and their backups:
// one file "<CATALOGUE>.bak" per catalogue in the shared folder's TEMP folder
// (CartellaCondivisa + "TEMP\"), written and read by the data layer's backup and restore.

#include "platform/db/Session.h"

#include <QString>
#include <QStringList>
#include <functional>

// The catalogue named by a base name and the folder (or file path) of its company:
// "CONTAB" with "…\DITTA002\" → "CONTAB002" (NomeDbDitta), upper case.
QString catalogueNameIn(const QString &baseName, const QString &folder);

// What the data layer opens for one of the program's catalogues ("CONTAB002"), at the place
// the installation keeps it; throws adErrStatement when the name is none of the program's.
db::SessionTarget programCatalogueTarget(const QString &catalogue);

// The stored path of the catalogue's backup file; throws when the installation names no
// shared folder or the name is none of the program's.
QString backupFileOf(const QString &catalogue);

// The stored path of the copy the company reset takes of a catalogue before it clears it:
// "AZZERA-<CATALOGUE>.bak" beside the backup files, never one of the users' backups.
QString resetCopyFileOf(const QString &catalogue);

// Backs up one of the program's catalogues into its backup file (or the stored file
// `storedFile` when given), in place of the previous one only once the new one is written and
// checked. Throws on failure.
void backupProgramCatalogue(const QString &catalogue, const QString &storedFile = {});

// Restores one of the program's catalogues from the backup file of `source` (its own when
// empty): whole or not at all. Throws on failure (a lock conflict while it is in use).
void restoreProgramCatalogue(const QString &catalogue, const QString &source = {});

// ---- The backup of several catalogues as one set ----

// The stored path of the mark of a company's set of backups ("…\TEMP\DITTA002.set"): the
// files of the set, each with its size and digest, written when the whole set is in place.
QString backupSetMarkOf(const QString &companyFolder);

// Backs up the program's catalogues `catalogues` (their names, as catalogueCopySet gives them)
// as one copy of one moment, into their backup files and the company's set mark; the previous
// files stay until every new one is written and checked. `step` is told each catalogue as the
// work reaches it. Throws on failure.
void backupProgramCatalogueSet(const QStringList &catalogues, const QString &companyFolder,
                               const std::function<void(const QString &catalogue)> &step = {});

// Restores the program's catalogues `catalogues` from their backup files, all or none: the
// set checked whole (and against its mark) first, other workstations kept out. `begun` is set
// once the catalogues began to be replaced. Throws on failure.
void restoreProgramCatalogueSet(const QStringList &catalogues, const QString &companyFolder, bool &begun,
                                const std::function<void(const QString &catalogue)> &step = {});
