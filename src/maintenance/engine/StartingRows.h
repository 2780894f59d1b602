#pragma once
// The starting rows a company needs after the family's full reset: the company, the users,
// the configuration rows, a withholding-tax code, three bank accounts (CaricDB) and the VAT
// period rows of a year (ELabStatoIva).

#include <QMap>
#include <QString>

// Text written into the company options' RIFRIVEND by the starting rows (three blanks after
// "By"; the resets write two).
inline const QString startingReference = QStringLiteral("By   Zavrotech, LLC");

// The VAT period rows of `year` in the ANNI catalogue of `connectionString`: twelve months
// in tbDichIva and tbLiqIva, the year in tbLiqIvaA, and in tbStato one row per month and per
// VAT register of the company's CONTAB (month outer, register inner; none when it has no
// register). Stops at the first row that cannot be added, in the error box "Sect.
// ELabStatoIva()"; the rows added before it stay. True when every row was added.
bool ELabStatoIva(const QString &connectionString, short year);

// The starting rows of the company of `companyFolder`; with `sharedToo` also the company
// row, the users and the transfer configuration of the shared folder. The users ADMIN and
// SERVICE of every program code 0 to 4 get a new random password each (one for ADMIN, one
// for SERVICE), returned in `passwords` by user name so that the caller shows them once: a
// user without a password could not log in, and a known built-in one would let anybody in.
// A column or table the catalogue does not have is passed over. Stops at the first catalogue
// that cannot be opened or row that cannot be written, in the error box "Sect. CaricDB() - "
// + the catalogue's file; the rows written before it stay (`force` is not used). True when
// every row was written.
bool CaricDB(const QString &companyFolder, bool sharedToo, short force, QMap<QString, QString> *passwords);
