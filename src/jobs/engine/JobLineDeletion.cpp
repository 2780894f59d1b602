/*
 * Deletes one job line in a transaction of its own, calling the registered commitment change first
 * when the line is an article. The change is kept in one process-wide slot, which has to be set
 * before a deletion for commitments to follow. Both writes use the same connection, so they commit
 * or roll back together.
 */
#include "jobs/engine/JobLineDeletion.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace
{

JobCommitmentChange &jobLineCommitmentChange()
{
    // Built at the first call, so it exists whichever accessor runs first.
    static JobCommitmentChange change;
    return change;
}

} // namespace

void setJobCommitmentChange(JobCommitmentChange change)
{
    jobLineCommitmentChange() = std::move(change);
}

const JobCommitmentChange &jobCommitmentChange()
{
    return jobLineCommitmentChange();
}

void deleteJobLine(db::Connection &connection, const QString &linesTable, qlonglong sqz)
{
    connection.BeginTrans();
    try {
        auto line = std::make_shared<db::Recordset>();
        line->Open(QStringLiteral("SELECT SQZ, NUMERO_DOC, TIPO, NUMERO, QUANTITA2 FROM ") + linesTable +
                       QStringLiteral(" WHERE SQZ = ?"),
                   connection, db::adOpenKeyset, db::adLockPessimistic, {sqz});
        // A line already gone is an error, not a silent success: the throw passes through the
        // rollback below.
        if (line->Eof())
            throw db::DbException(db::adErrRowNotFound, linesTable);
        // The lock is taken before the figures are read and handed on.
        line->LockCurrent();
        const bool article = line->value(QStringLiteral("TIPO")).toString().trimmed() == QLatin1String("A");
        const qlonglong job = line->value(QStringLiteral("NUMERO_DOC")).toLongLong();
        const qlonglong number = line->value(QStringLiteral("NUMERO")).toLongLong();
        const double ordered = line->value(QStringLiteral("QUANTITA2")).toDouble();
        line->Close();
        // The ordered quantity goes back, not the residual one: a line ordered for 5 passes -5,
        // whatever was delivered.
        if (article && jobCommitmentChange())
            jobCommitmentChange()(connection, job, number, -ordered);
        connection.Execute(QStringLiteral("DELETE FROM ") + linesTable + QStringLiteral(" WHERE SQZ = ?"), {sqz});
        connection.CommitTrans();
    } catch (...) {
        // The failure may already have ended the transaction, so it is rolled back only if still
        // open; the error then goes on to the caller.
        if (connection.inTransaction())
            connection.RollbackTrans();
        throw;
    }
}
