#pragma once
// This program's reset of a company: the treasury and analytic set-up of CONTAB back to its
// built-in rows, the treasury and analytic movements of CONTABPN gone, this program's users
// gone but ADMIN and SERVICE. The journal, the documents and the other programs' data stay.

#include <QString>

// Text written into the treasury configuration's RIFRIVEND by a reset (two blanks after "By").
inline const QString resetReference = QStringLiteral("By  Zavrotech, LLC");

// `mode` 0 only compacts CONTAB and CONTABPN; 1 is the full reset; 2 the full reset without
// the users. The catalogues it changes are copied first, into files of their own
// (resetCopyFileOf: the users' backups stay as they are), then
// every delete and update runs in one transaction: a failure, a row another workstation
// holds included, leaves every catalogue as it was and ends in the error box "Sect.
// AzzeraDBXJ()". The transaction takes every table it empties whole, so `force` (an exclusive
// lock of each table) changes nothing here. CONTAB and CONTABPN (DITTE too after mode 1) are
// compacted afterwards, their identity counters set again (errors of the compaction are
// passed over). True when the reset was done.
bool AzzeraDBXJ(const QString &companyFolder, short mode, short force);
