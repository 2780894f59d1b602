#pragma once
// What the backup and restore of the maintenance window work on: one catalogue, or every
// company's catalogues that the installation has, and the shared ones; the date of the last
// backup and the follow-up program the company's options name.

#include <QString>
#include <QStringList>

// The catalogue names ("CONTAB", "CONTAB002", "DITTE") a copy of one file and the window's
// lists cover, in their order: the one of `baseName` alone when it is given (a shared one in
// its shared place); else the company's catalogues that exist, then, with `withShared`, VARIE,
// DOCTRANSF, DIZIONARI and DITTE. Only the program's own catalogues of this company are named.
QStringList catalogueCopySet(const QString &companyFolder, const QString &baseName, bool withShared);

// The catalogues a backup or restore with no file named covers, in their order: every
// company's catalogues of the installation, company by company, then, with `withShared`,
// VARIE, DOCTRANSF, DIZIONARI and DITTE.
QStringList installationCopySet(bool withShared);

// True when the backup file of the catalogue exists.
bool catalogueBackupExists(const QString &catalogue);

// Writes the working date (ddmmyy) of a backup into the company's tbConf1.SALVDATA as
// "dd-mm-yy" and returns the company's follow-up program (tbConf1.SALVATAG), trimmed.
QString recordBackupDate(const QString &companyFolder, const QString &workingDate);
