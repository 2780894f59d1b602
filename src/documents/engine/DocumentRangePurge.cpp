#include "documents/engine/DocumentRangePurge.h"

#include "documents/engine/AttachmentFiles.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <array>

namespace
{

// The kinds whose documents carry rows and whose tables this system has: quotes (5), customer
// orders (6) and supplier orders (7) of MOVIMENT.
const std::array<PurgeDocumentKind, 3> &purgeKinds()
{
    static const std::array<PurgeDocumentKind, 3> kinds = {{
        {5,
         QStringLiteral("Cinque"),
         QStringLiteral("tbMovPR"),
         QStringLiteral("NUMERO_DOC"),
         PurgeRule::Always,
         {QStringLiteral("tbMovvPR")},
         QStringLiteral("PR")},
        {6,
         QStringLiteral("Sei"),
         QStringLiteral("tbMovOC"),
         QStringLiteral("NUMERO_DOC"),
         PurgeRule::Processed,
         {QStringLiteral("tbMovvOC")},
         QStringLiteral("OC")},
        {7,
         QStringLiteral("Sette"),
         QStringLiteral("tbMovOF"),
         QStringLiteral("NUMERO_DOC"),
         PurgeRule::Processed,
         {QStringLiteral("tbMovvOF")},
         QStringLiteral("OF")},
    }};
    return kinds;
}

bool purgeHeld(const db::DbException &e)
{
    return e.error().nativeError == db::nativeLockConflict;
}

} // namespace

const PurgeDocumentKind *purgeDocumentKind(short kind)
{
    for (const PurgeDocumentKind &k : purgeKinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

PurgedDocument purgeDocument(db::Connection &connection, const PurgeDocumentKind &kind, qlonglong number,
                             const std::function<void()> &afterRows)
{
    PurgedDocument result;
    connection.BeginTrans();
    try {
        auto header = std::make_shared<db::Recordset>();
        header->Open(QStringLiteral("SELECT ") + kind.key +
                         (kind.rule == PurgeRule::Processed ? QStringLiteral(", RUNDOC") : QString()) +
                         QStringLiteral(" FROM ") + kind.header + QStringLiteral(" WHERE ") + kind.key +
                         QStringLiteral(" = ?"),
                     connection, db::adOpenKeyset, db::adLockPessimistic, {number});
        if (header->Eof()) {
            header->Close();
            connection.RollbackTrans();
            return result;
        }
        if (kind.rule == PurgeRule::Processed && header->value(QStringLiteral("RUNDOC")).toInt() == 0) {
            header->Close();
            connection.RollbackTrans();
            result.outcome = PurgeOutcome::Refused;
            return result;
        }
        header->LockCurrent();
        header->Close();
        for (const QString &rows : kind.rowTables)
            connection.Execute(QStringLiteral("DELETE FROM ") + rows + QStringLiteral(" WHERE ") + kind.key +
                                   QStringLiteral(" = ?"),
                               {number});
        if (!kind.attachmentOwner.isEmpty() && hasAttachmentTable(connection))
            result.ownedFiles = deleteAttachmentRows(connection, kind.attachmentOwner, number);
        if (afterRows)
            afterRows();
        connection.Execute(QStringLiteral("DELETE FROM ") + kind.header + QStringLiteral(" WHERE ") + kind.key +
                               QStringLiteral(" = ?"),
                           {number});
        connection.CommitTrans();
        result.outcome = PurgeOutcome::Deleted;
    } catch (const db::DbException &e) {
        if (connection.inTransaction())
            connection.RollbackTrans();
        if (!purgeHeld(e))
            throw;
        result.outcome = PurgeOutcome::Held;
        result.ownedFiles.clear();
    } catch (...) {
        if (connection.inTransaction())
            connection.RollbackTrans();
        throw;
    }
    return result;
}
