/*
 * Finds the supplier document behind a row's VAR text and hands out its number, date or supplier
 * name by column. The first letter settles catalogue and table, and the result is a copy of three
 * fields from the first matching row.
 */
#include "printing/PurchaseDocumentOfRow.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"

std::optional<PurchaseDocumentOfRow> purchaseDocumentOfRow(const QString &var)
{
    const QString text = var.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // "D123" looks for 123 in tbMovCar, while "123" looks for it in tbMovFA. A small "d" counts as
    // part of an invoice number.
    const bool received = text.startsWith(u'D');
    const QString catalogue = received ? QStringLiteral("BOLLE") : QStringLiteral("FATTURE");
    const QString table = (received ? QStringLiteral("tbMovCar") : QStringLiteral("tbMovFA")) + GSession().AnnoTab;
    const QString number = received ? text.mid(1) : text;
    const QString connection = connectionStringFor(GCompanyFolder().PathDitta + catalogue + QStringLiteral(".mdf"));
    // purchase invoices are kept only where a window writes them: without the table, none is found
    if (db::pooledSession(connection)->columnDeclarations(table).isEmpty())
        return std::nullopt;
    auto rs = std::make_shared<db::Recordset>();
    // The number is bound as a parameter; the table name cannot be, so it is joined into the text.
    rs->Open(QStringLiteral("SELECT FATTFORN, DATA, NOMIN_CF FROM ") + table + QStringLiteral(" WHERE FATTFORN = ?"),
             connection, db::adOpenStatic, db::adLockReadOnly, {number});
    if (rs->Eof())
        return std::nullopt;
    return PurchaseDocumentOfRow{(*rs)[QStringLiteral("FATTFORN")].Value(), (*rs)[QStringLiteral("DATA")].Value(),
                                 (*rs)[QStringLiteral("NOMIN_CF")].Value()};
}

QVariant purchaseDocumentColumn(const PurchaseDocumentOfRow &document, const QString &column)
{
    const QString c = column.trimmed().toUpper();
    if (c == QLatin1String("VAR DATA"))
        return document.DATA;
    if (c == QLatin1String("VAR NOMIN"))
        return document.NOMIN_CF;
    // Plain "VAR" and any unknown column give the document number.
    return document.FATTFORN;
}
