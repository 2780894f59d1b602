#pragma once
// The resets of the family's other programs, which share this program's maintenance window:
// one program's catalogue (AzzeraDBxx) and every company catalogue with, optionally, the
// shared ones (AzzeraDB). This program's own reset is AzzeraDBXJ.

#include <QString>

// The reset of the catalogue `database` of the program `programCode` (1 and 11 PRODUZ, 2
// COMMESSE, 4 CONTRATTI, 5 BOLLE): the program's users but ADMIN and SERVICE go (not for 5
// and 11), the configuration's RIFRIVEND gets the reset's text (not for 11), the tables are
// emptied but the kept rows (1: tbConf, tbBC whole, tbPianif and the calendars up to CODICE
// 1, the tbX tables left to 11; 11: only the tbX tables; 2 and 4: tbConf whole, 4: tbDocc's
// 'AGMD' rows; 5: only the tbTr tables), and 1 writes a new production plan. The catalogues
// it changes are backed up first and each one's deletes run in one transaction: a failure
// leaves that catalogue as it was, ends in the error box "Sect. AzzeraDBxx() - " + database
// and returns false. Mode 0 only compacts the catalogue. A table the catalogue does not have
// yet is passed over.
bool AzzeraDBxx(const QString &companyFolder, short mode, short force, short programCode, const QString &database);

// The family's full reset of the company of `companyFolder`: CLIENTI, ARTICOLI (the first
// warehouse alone left, the other warehouses' tables dropped), MOVIMENT, ANNI, BOLLE (the
// surplus booklets dropped), FATTURE, CONTABPN (its treasury and analytic movements left to
// AzzeraDBXJ), CONTAB (with `shared` its causals, chart and registers back to the built-in
// rows; always its withholding-tax codes) and XIMPOSTAZ emptied but their built-in rows, and
// with `shared` the shared DITTE, VARIE and DOCTRANSF too. ANNI then gets the previous and the
// current year with their VAT periods, XIMPOSTAZ an empty note, and the shared folder loses
// its mailed PDFs and its quote and order documents. Every catalogue is backed up first and
// each one's deletes run in one transaction; the first failure ends the reset in the error
// box "Sect. AzzeraDB() - " + the catalogue's step and returns false, the catalogues before
// it cleared, that one and the later ones as they were.
bool AzzeraDB(const QString &companyFolder, bool shared, short force);
