/*
 * Carries a picked row's effects into its document, with the caller code deciding at each step
 * what applies. The levy has to be worked out while the row can still be changed, and the header
 * and mirror step comes after the row's save. Records are changed in place through references and
 * stay with the caller to save.
 */
#include "articles/engine/PickedRowEffects.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/FiscalWarehouse.h"
#include "platform/db/DbError.h"

namespace
{

// Codes are compared as numbers, so "08" and " 8 " both match 8; an empty or non-numeric caller
// matches no list.
bool pickedCallerAmong(const QString &caller, std::initializer_list<int> codes)
{
    bool numeric = false;
    const int code = caller.trimmed().toInt(&numeric);
    if (!numeric)
        return false;
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

bool pickedHasField(db::Recordset &record, const char *field)
{
    return record.fields().indexOf(QString::fromLatin1(field)) >= 0;
}

} // namespace

void pickedRowLevy(const QString &caller, db::Recordset &article, db::Recordset &header, db::Recordset &row)
{
    if (!GSession().ConfAnniOK || pickedCallerAmong(caller, {0, 7, 8, 9, 11, 15, 4000, 40000}))
        return;
    if (!pickedHasField(header, "SOGGCONAI") || !pickedHasField(row, "PREZZ_CONAI"))
        return;
    // The query returns no rows: ElabConai receives an open recordset that has the CODMAT column
    // and nothing in it.
    const auto levies = std::make_shared<db::Recordset>();
    levies->Open(QStringLiteral("SELECT TOP(0) CODMAT FROM tbCnMateriali"),
                 connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf")), db::adOpenStatic,
                 db::adLockReadOnly);
    ElabConai(levies, article, header, row);
}

long pickedRowFiscalCausal(const QString &caller, db::Recordset &header)
{
    if (pickedCallerAmong(caller, {9, 10, 16, 33}))
        return 5;
    if (pickedCallerAmong(caller, {11, 14}))
        return 3;
    // A header without the CODICE_CAUS column gives 0 instead of a failed read.
    if (pickedCallerAmong(caller, {2, 8, 12, 13}))
        return pickedHasField(header, "CODICE_CAUS") ? long(optionalNumber(header, QStringLiteral("CODICE_CAUS"))) : 0;
    if (pickedCallerAmong(caller, {38}) && !GOptions().AutoFatt)
        return GOptions().AutoFattCod;
    return 0;
}

void pickedRowHeaderAndMirror(const std::shared_ptr<db::Connection> &connection, const QString &caller,
                              db::Recordset &article, db::Recordset &header, db::Recordset &row, double quantity)
{
    double weighed = quantity;
    AggiornaPesoTara(QStringLiteral("+"), header, article, weighed);
    // The return stands after the weights, so these callers still get their header totals and skip
    // only the movement.
    if (pickedCallerAmong(caller, {2, 15, 60}))
        return;
    // the movement's reference: the caller code, "-", the document's number and suffix
    QString reference = caller.trimmed() + u'-' + optionalText(header, QStringLiteral("NUMERO")).trimmed() +
                        optionalText(header, QStringLiteral("NUMEROBIS")).trimmed();
    FiscalWarehouseMirror mirror(connection);
    // A false result becomes an exception, so the caller cannot go on and commit a row that has no
    // movement.
    if (!MagazFiscal(mirror, fiscalAddRow, pickedRowFiscalCausal(caller, header), QString(), QString(), QString(), -1,
                     reference, header, &row))
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("MagazFiscal"), QStringLiteral("EsegueMg"));
}
