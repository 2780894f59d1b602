#pragma once
// The catalogues of the program as the maintenance routines name them, and their backups:
// one file "<CATALOGUE>.bak" per catalogue in the shared folder's TEMP folder
// (CartellaCondivisa + "TEMP\"), written and read by the data layer's backup and restore.

#include "platform/db/Session.h"

#include <QList>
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

// Backs up the catalogue `target` (one whose file the installation does not keep in its place)
// into the backup file of the program's catalogue `catalogue`. Throws on failure.
void backupCatalogueAs(const db::SessionTarget &target, const QString &catalogue);

// ---- The backup of several catalogues as one set ----

// The stored path of the mark of the installation's set of backups ("…\TEMP\ARCHIVI.set"): the
// files of the set, each with its size and digest, written when the whole set is in place.
QString backupSetMarkOf();

// Backs up the program's catalogues `catalogues` (their names) as one copy of one moment, into
// their backup files and the set's mark; the previous files stay until every new one is
// written and checked. `step` is told each catalogue as the work reaches it. Throws on failure.
void backupProgramCatalogueSet(const QStringList &catalogues,
                               const std::function<void(const QString &catalogue)> &step = {});

// Restores the program's catalogues `catalogues` from their backup files, all or none: the
// set checked whole (and against its mark) first, other workstations kept out. `begun` is set
// once the catalogues began to be replaced. Throws on failure.
void restoreProgramCatalogueSet(const QStringList &catalogues, bool &begun,
                                const std::function<void(const QString &catalogue)> &step = {});

// ---- Restores stopped halfway ----

// A restore of several catalogues that stopped while it replaced them (the program ended, the
// machine went off), settled at the start: message 11240 (finished: every catalogue holds the
// backup) or 11241 (undone: every catalogue is as it was before), with its catalogues.
struct SettledRestore {
    int message = 0;
    QStringList catalogues;
};
struct StoppedRestores {
    // The program must not open the catalogues: a restore is replacing them now, or one stopped
    // can be neither finished nor undone. In the program's own words (the message catalogue
    // may be one of them), in the installation's language.
    QString refusal;
    QList<SettledRestore> settled;
    // A settled restore whose journal (this host path) could not be removed: once the settled
    // ones are told, the program goes no further (message 11242), as the next start would
    // settle it again over whatever was done since.
    QString journalLeft;
};

// Settles the restores of the installation's backups folder (CartellaCondivisa + "TEMP\")
// that stopped halfway, before any catalogue is opened.
StoppedRestores settleStoppedRestores();

// What the user is told of a settled restore, once the message catalogue is open: the message
// and, on a line of its own, the catalogues.
QString settledRestoreText(const SettledRestore &restore);
// What the user is told of a journal that could not be removed, once the message catalogue is
// open: message 11242 naming the file.
QString journalLeftText(const QString &journal);
