#pragma once
// The compression of every catalogue of the installation: each one compacted (CompattaDBs),
// its tables' row counts renewed and, by the identity mode, its identity counters set again.

#include <QString>

// The shared catalogues (DITTE too when `afterReset`), then the company's of `companyFolder`:
// CLIENTI, ARTICOLI, MOVIMENT, CONTABPN, BOLLE, FATTURE, XIMPOSTAZ, ANNI and, after its scratch
// tables tbTemp and tbTemp1 are dropped, CONTAB. After a reset the placeholder article
// translations ("*****") go first. `force` takes tbLingArt under an exclusive lock;
// `identityMode` is 0 or 2. The first compaction that fails ends the run (CompattaDBs has
// told why). True when every catalogue was compressed.
bool ComprsDB(const QString &companyFolder, bool afterReset, short force, short identityMode);

// The catalogues of one program of the family by its code: 1 (or lower) PRODUZ; 2 PRODUZ and
// COMMESSE; 3 CONTAB and CONTABPN; 4 CONTRATTI and BOLLE. ComprsDB compresses CONTAB and
// CONTABPN already: this program's run calls ComprsDB alone, so that each is compressed once.
bool ComprsDBxx(const QString &companyFolder, short programCode, short force, short identityMode);
