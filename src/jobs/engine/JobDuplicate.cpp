/*
 * Copies a header, and on request its lines, by adding empty rows to the target tables, filling
 * them from the source and then overwriting the fields that must start afresh. The header is saved
 * first because its lines need the number the database gives it. The outer function owns the
 * transaction, and the inner ones report every failure by throwing, which is what triggers the
 * rollback.
 */
#include "jobs/engine/JobDuplicate.h"

#include "core/DatabaseServices.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace
{

void duplicateCopy(const db::RecordsetPtr &target, const db::RecordsetPtr &source, const QString &key, long number)
{
    short mode = 10; // copied, not written
    // CopiaRecord reports failure by its return value; it is turned into an exception here so that
    // a half-filled row is never saved and the whole copy is undone.
    if (CopiaRecord(mode, target, source, key, number) != 0)
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("CopiaRecord"));
}

// A column that the target table has takes the value; the kinds' tables differ in a few.
void duplicateSet(const db::RecordsetPtr &rs, const char *field, const QVariant &value)
{
    const QString name = QString::fromLatin1(field);
    if (rs->fields().indexOf(name) >= 0)
        rs->fields()[name].setValue(value);
}

qlonglong duplicateRows(db::Connection &connection, const JobDuplicateRequest &r,
                        const std::function<void(int)> &afterLine)
{
    auto sourceHeader = std::make_shared<db::Recordset>();
    sourceHeader->Open(QStringLiteral("SELECT * FROM ") + r.sourceHeaders + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                       connection, db::adOpenKeyset, db::adLockReadOnly, {r.job});
    if (sourceHeader->Eof())
        throw db::DbException(db::adErrRowNotFound, r.sourceHeaders);
    auto header = std::make_shared<db::Recordset>();
    // TOP(0) fetches no rows, only the columns that AddNew needs.
    header->Open(QStringLiteral("SELECT TOP(0) * FROM ") + r.targetHeaders, connection, db::adOpenKeyset,
                 db::adLockOptimistic);
    header->AddNew();
    // The copy comes before the settings below, since it would otherwise overwrite them with the
    // source's values.
    duplicateCopy(header, sourceHeader, QString(), 0);
    // the number follows the new NUMERO_DOC, once the database has given it
    duplicateSet(header, "NUMERO", QVariant());
    duplicateSet(header, "DATA", r.date);
    duplicateSet(header, "DATACONS", r.date);
    duplicateSet(header, "RUNDOC", 0);
    duplicateSet(header, "EVASO", r.stateWord);
    duplicateSet(header, "OPERATORE", r.operatore.trimmed());
    duplicateSet(header, "PREVENTIVO", 0);
    // Without the option, CALCOF is not touched here and keeps whatever the copy put there.
    if (r.calcOF)
        duplicateSet(header, "CALCOF", 1);
    header->Update();
    // NUMERO_DOC can be read only after the first Update; the second Update stores it in NUMERO as
    // well.
    const qlonglong copy = header->value(QStringLiteral("NUMERO_DOC")).toLongLong();
    header->fields()[QStringLiteral("NUMERO")].setValue(copy);
    header->Update();
    header->Close();
    sourceHeader->Close();
    if (!r.withLines)
        return copy;

    auto sourceLines = std::make_shared<db::Recordset>();
    sourceLines->Open(QStringLiteral("SELECT * FROM ") + r.sourceLines +
                          QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                      connection, db::adOpenKeyset, db::adLockReadOnly, {r.job});
    auto lines = std::make_shared<db::Recordset>();
    lines->Open(QStringLiteral("SELECT TOP(0) * FROM ") + r.targetLines, connection, db::adOpenKeyset,
                db::adLockOptimistic);
    int n = 0;
    for (; !sourceLines->Eof(); sourceLines->MoveNext()) {
        lines->AddNew();
        // The line is tied to its new header here; nothing later in the loop sets NUMERO_DOC.
        duplicateCopy(lines, sourceLines, QStringLiteral("NUMERO_DOC"), long(copy));
        // Both quantities restart from the source's QUANTITA2: a line with QUANTITA 4, QUANTITA1 3
        // and QUANTITA2 10 gets 10 in the first two.
        const QVariant ordered = sourceLines->value(QStringLiteral("QUANTITA2"));
        duplicateSet(lines, "QUANTITA", ordered);
        duplicateSet(lines, "QUANTITA1", ordered);
        duplicateSet(lines, "CODICE_OPER", 0);
        duplicateSet(lines, "RUN", 0);
        if (!r.quote) {
            for (const char *field : {"COSTOCNS", "TEMPOCNS", "STATO"})
                duplicateSet(lines, field, 0);
        }
        lines->Update();
        // The line is written but not yet committed, so an exception from the callback still
        // removes it with the header.
        if (afterLine)
            afterLine(++n);
    }
    lines->Close();
    sourceLines->Close();
    return copy;
}

} // namespace

qlonglong duplicateJob(db::Connection &connection, const JobDuplicateRequest &request,
                       const std::function<void(int)> &afterLine)
{
    connection.BeginTrans();
    try {
        const qlonglong copy = duplicateRows(connection, request, afterLine);
        connection.CommitTrans();
        return copy;
    } catch (...) {
        // The failure may already have ended the transaction, hence the test; the caller receives
        // the original exception either way.
        if (connection.inTransaction())
            connection.RollbackTrans();
        throw;
    }
}
