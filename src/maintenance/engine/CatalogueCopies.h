#pragma once
// What the backup and restore of the maintenance window work on: the catalogues of the
// working company that the installation has, and the shared ones; the date of the last
// backup and the follow-up program the company's options name.

#include <QString>
#include <QStringList>

// The catalogue names ("CONTAB", "CONTAB002", "DITTE") a backup or restore covers, in their
// order: the one of `baseName` alone when it is given (a shared one in its shared place);
// else the company's catalogues that exist, then, with `withShared`, VARIE, DOCTRANSF,
// DIZIONARI and DITTE. Only the program's own catalogues of this company are ever named.
QStringList catalogueCopySet(const QString &companyFolder, const QString &baseName, bool withShared);

// True when the backup file of the catalogue exists.
bool catalogueBackupExists(const QString &catalogue);

// Writes the working date (ddmmyy) of a backup into the company's tbConf1.SALVDATA as
// "dd-mm-yy" and returns the company's follow-up program (tbConf1.SALVATAG), trimmed.
QString recordBackupDate(const QString &companyFolder, const QString &workingDate);
