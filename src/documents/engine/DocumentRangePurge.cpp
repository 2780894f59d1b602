/*
 * Deletes one document with everything that hangs on it, in a single transaction. A fixed table
 * describes each kind of document: its header table, key, row tables and the rule that decides
 * whether it may go. The caller looks a kind up with purgeDocumentKind and passes it to
 * purgeDocument, which checks the header, deletes the dependent records and then the header. A
 * missing, refused or locked document comes back as a result; other errors are thrown after the
 * rollback.
 */
#include "documents/engine/DocumentRangePurge.h"

#include "documents/engine/AttachmentFiles.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <array>

namespace
{

// The kinds whose documents carry rows and whose tables this system has: quotes (5), customer
// orders (6) and supplier orders (7) of MOVIMENT; processing schemas with their phases (401)
// and production loads with their lines (402) of ARTICOLI; production launches with their
// components and actual phases (2003) of PRODUZ.
const std::array<PurgeDocumentKind, 6> &purgeKinds()
{
    // Built once and kept for the whole run, so the pointers handed out by purgeDocumentKind stay
    // valid. The values are positional and must follow the member order of PurgeDocumentKind; a
    // further kind also needs the array size raised.
    static const std::array<PurgeDocumentKind, 6> kinds = {{
        {5,
         QStringLiteral("Cinque"),
         QStringLiteral("tbMovPR"),
         QStringLiteral("NUMERO_DOC"),
         PurgeRule::Always,
         {QStringLiteral("tbMovvPR")},
         QStringLiteral("PR"),
         QStringLiteral("DatMov"),
         QString()},
        {6,
         QStringLiteral("Sei"),
         QStringLiteral("tbMovOC"),
         QStringLiteral("NUMERO_DOC"),
         PurgeRule::Processed,
         {QStringLiteral("tbMovvOC")},
         QStringLiteral("OC"),
         QStringLiteral("DatMov"),
         QString()},
        {7,
         QStringLiteral("Sette"),
         QStringLiteral("tbMovOF"),
         QStringLiteral("NUMERO_DOC"),
         PurgeRule::Processed,
         {QStringLiteral("tbMovvOF")},
         QStringLiteral("OF"),
         QStringLiteral("DatMov"),
         QString()},
        {401,
         QStringLiteral("Quattrocuno"),
         QStringLiteral("tbFas"),
         QStringLiteral("CODICE"),
         PurgeRule::Always,
         {QStringLiteral("tbFass")},
         QString(),
         QStringLiteral("DatFas"),
         QString()},
        {402,
         QStringLiteral("Quattrocdue"),
         QStringLiteral("tbCarP"),
         QStringLiteral("CODICE"),
         PurgeRule::Processed,
         {QStringLiteral("tbCarPP")},
         QString(),
         QStringLiteral("DatCarP"),
         QStringLiteral("C")},
        {2003,
         QStringLiteral("Duemilatre"),
         QStringLiteral("tbLanc"),
         QStringLiteral("CODLANC"),
         PurgeRule::ClosedLaunch,
         {QStringLiteral("tbLancc"), QStringLiteral("tbLancf")},
         QString(),
         QStringLiteral("DatLP"),
         QStringLiteral("L")},
    }};
    return kinds;
}

// Tells a record locked by someone else, an expected outcome, from a real database error.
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
    // An unlisted kind gives a null pointer, which callers must test before calling purgeDocument.
    return nullptr;
}

PurgedDocument purgeDocument(db::Connection &connection, const PurgeDocumentKind &kind, qlonglong number,
                             const std::function<void()> &afterRows, bool commitments, const QString &articles)
{
    PurgedDocument result;
    connection.BeginEngineTrans();
    try {
        auto header = std::make_shared<db::Recordset>();
        // The state columns are selected only for the rule that reads them, because the header
        // tables differ in their columns.
        header->Open(QStringLiteral("SELECT ") + kind.key +
                         (kind.rule == PurgeRule::Processed      ? QStringLiteral(", RUNDOC")
                          : kind.rule == PurgeRule::ClosedLaunch ? QStringLiteral(", STATO, CARCOMP")
                                                                 : QString()) +
                         QStringLiteral(" FROM ") + kind.header + QStringLiteral(" WHERE ") + kind.key +
                         QStringLiteral(" = ?"),
                     connection, db::adOpenKeyset, db::adLockPessimistic, {number});
        // A number with no header ends here with the outcome still at its initial value, so a
        // range with holes raises no error.
        if (header->Eof()) {
            header->Close();
            connection.RollbackTrans();
            return result;
        }
        // Null counts as 0 and so refuses. A launch needs both fields set: STATO 1 with CARCOMP 0
        // is refused.
        const bool refused =
            (kind.rule == PurgeRule::Processed && header->value(QStringLiteral("RUNDOC")).toInt() == 0) ||
            (kind.rule == PurgeRule::ClosedLaunch && (header->value(QStringLiteral("STATO")).toInt() == 0 ||
                                                      header->value(QStringLiteral("CARCOMP")).toInt() == 0));
        if (refused) {
            header->Close();
            connection.RollbackTrans();
            result.outcome = PurgeOutcome::Refused;
            return result;
        }
        // The lock is asked for before the first delete; a lock conflict here or later goes to the
        // catch below and gives Held.
        header->LockCurrent();
        header->Close();
        // Each row table is filtered by the header's key name, so it must have a column of that
        // same name. A launch empties two tables.
        for (const QString &rows : kind.rowTables)
            connection.Execute(QStringLiteral("DELETE FROM ") + rows + QStringLiteral(" WHERE ") + kind.key +
                                   QStringLiteral(" = ?"),
                               {number});
        // The commitments are in another database, whose name is `articles`; they are matched by
        // document type as well as number, since a number alone may recur between types.
        if (commitments && !kind.commitmentKind.isEmpty())
            connection.Execute(QStringLiteral("DELETE FROM ") + articles +
                                   QStringLiteral(".dbo.tbImpProd WHERE TIPO = ? AND RIFLANCCAR = ?"),
                               {kind.commitmentKind, number});
        if (!kind.attachmentOwner.isEmpty() && hasAttachmentTable(connection))
            result.ownedFiles = deleteAttachmentRows(connection, kind.attachmentOwner, number);
        // Runs inside the transaction while the header still exists; an exception from it undoes
        // the deletes above.
        if (afterRows)
            afterRows();
        connection.Execute(QStringLiteral("DELETE FROM ") + kind.header + QStringLiteral(" WHERE ") + kind.key +
                               QStringLiteral(" = ?"),
                           {number});
        connection.CommitTrans();
        // Set only after the commit, so a failed commit is never reported as Deleted.
        result.outcome = PurgeOutcome::Deleted;
    } catch (const db::DbException &e) {
        // The error may already have ended the transaction, and a rollback without one must not
        // hide the first error.
        if (connection.inTransaction())
            connection.RollbackTrans();
        if (!purgeHeld(e))
            throw;
        result.outcome = PurgeOutcome::Held;
        // The rollback brings the attachment rows back, so their files must not be handed to the
        // caller as ownerless.
        result.ownedFiles.clear();
    } catch (...) {
        // Covers exceptions that are not database errors, such as those of the callback, so that
        // no transaction stays open on the shared connection.
        if (connection.inTransaction())
            connection.RollbackTrans();
        throw;
    }
    return result;
}
