#pragma once
// The demonstration company's bank accounts: three accounts at real branches of well-known
// Italian banks (data/demo/XIMPOSTAZ/tbBanche.tsv, with their cost conditions and balances),
// whose check character and IBAN are computed here from the bank, branch and account codes,
// so that they are valid; and the company's cash values. Installed with the demo option
// only; running it again gives the same values.

#include <QString>

namespace db
{
class Session;
}

// `ximpostaz`, `contab`: the company's catalogues of company 001.
void seedDemoTreasury(db::Session &ximpostaz, db::Session &contab);

// The check character (CIN) of Italian bank coordinates: bank (5 digits), branch (5) and
// account (12 characters, upper case).
QChar italianCheckCharacter(const QString &abi, const QString &cab, const QString &account);
// The IBAN of Italian coordinates: "IT", the two check digits, the CIN, ABI, CAB, account.
QString italianIban(const QString &abi, const QString &cab, const QString &account);
// True when the IBAN's check digits are right (ISO 13616: the rearranged text modulo 97 is 1).
bool ibanCheckDigitsValid(const QString &iban);
