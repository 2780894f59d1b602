#include "install/DemoTreasury.h"

#include "platform/db/Session.h"

namespace
{

// The value of a coordinate character: digits 0 to 9, letters A to Z from 0.
int characterIndex(QChar c)
{
    if (c.isDigit())
        return c.digitValue();
    return c.toUpper().unicode() - u'A';
}

// The remainder modulo 97 of the number that a text of digits and letters (A = 10 … Z = 35)
// stands for.
int modulo97(const QString &text)
{
    int remainder = 0;
    for (QChar c : text) {
        const int value = c.isDigit() ? c.digitValue() : c.toUpper().unicode() - u'A' + 10;
        remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
        remainder %= 97;
    }
    return remainder;
}

} // namespace

QChar italianCheckCharacter(const QString &abi, const QString &cab, const QString &account)
{
    // the odd positions (first, third …) weigh by this table, the even ones by the index
    static const int odd[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    const QString bban = abi + cab + account.toUpper();
    int sum = 0;
    for (int i = 0; i < bban.size(); ++i) {
        const int index = characterIndex(bban[i]);
        sum += (i % 2 == 0) ? odd[index] : index;
    }
    return QChar(u'A' + sum % 26);
}

QString italianIban(const QString &abi, const QString &cab, const QString &account)
{
    const QString bban = QString(italianCheckCharacter(abi, cab, account)) + abi + cab + account.toUpper();
    const int check = 98 - modulo97(bban + QStringLiteral("IT00"));
    return QStringLiteral("IT") + QString::number(check).rightJustified(2, u'0') + bban;
}

bool ibanCheckDigitsValid(const QString &iban)
{
    const QString compact = QString(iban).remove(u' ').toUpper();
    if (compact.size() < 5)
        return false;
    return modulo97(compact.mid(4) + compact.left(4)) == 1;
}

void seedDemoTreasury(db::Session &ximpostaz, db::Session &contab)
{
    const db::QueryResult banks =
        ximpostaz.execute(QStringLiteral("SELECT RIFBANCA, ABI, CAB, CC FROM tbBanche ORDER BY RIFBANCA"));
    const int columns = int(banks.columns.size());
    for (int r = 0; r < banks.rowCount; ++r) {
        const QVariant number = banks.cells[r * columns];
        const QString abi = banks.cells[r * columns + 1].toString().trimmed();
        const QString cab = banks.cells[r * columns + 2].toString().trimmed();
        const QString account = banks.cells[r * columns + 3].toString().trimmed();
        if (abi.size() != 5 || cab.size() != 5 || account.size() != 12)
            continue;
        // the IBAN is the account's international description, which US users see
        ximpostaz.execute(QStringLiteral("UPDATE tbBanche SET CIN = ?, DESCCONTR = ? WHERE RIFBANCA = ?"),
                          {QString(italianCheckCharacter(abi, cab, account)), italianIban(abi, cab, account), number});
    }
    contab.execute(QStringLiteral("UPDATE tbTConf SET CASSA = ?, CASSAASS = ?"), {1850.40, 2300.00});
}
