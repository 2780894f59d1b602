/*
 * Deletes a job or quote in a single transaction, working from the dependent rows up to the
 * header. The header is locked and its date read first, because that date supplies the year for
 * the launch check and for the line parts. A launch found ends the work before any delete.
 * Attachment files are gathered while their rows are deleted, but leave the disk only after the
 * commit.
 */
#include "jobs/engine/JobDeletion.h"

#include "documents/engine/AttachmentFiles.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace
{

// The launch of the job's year that refers to the job, or nothing.
QVariant deletionLaunch(const JobDeletionRequest &r, const QString &jobDate)
{
    // This is a separate connection, so the lookup is outside the caller's transaction. The year
    // is compared by its last two digits: "150326" gives "26".
    db::Connection produz;
    produz.Open(r.produz);
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT TOP(1) CODLANC FROM tbLancc WHERE TIPO = 'C' AND RIFCOMM = ? "
                           "AND RIGHT(RTRIM(DATADOC), 2) = ?"),
            produz, db::adOpenForwardOnly, db::adLockReadOnly, {r.job, jobDate.trimmed().right(2)});
    const QVariant launch = rs.Eof() ? QVariant() : rs.value(QStringLiteral("CODLANC"));
    rs.Close();
    produz.Close();
    return launch;
}

} // namespace

JobDeletionResult deleteJob(db::Connection &connection, const JobDeletionRequest &r)
{
    JobDeletionResult result;
    QList<QVariantList> files;
    connection.BeginTrans();
    try {
        // the header first: a job edited elsewhere is not touched
        auto header = std::make_shared<db::Recordset>();
        header->Open(QStringLiteral("SELECT NUMERO_DOC, DATA FROM ") + r.headers +
                         QStringLiteral(" WHERE NUMERO_DOC = ?"),
                     connection, db::adOpenKeyset, db::adLockPessimistic, {r.job});
        // A job that is already gone raises an error instead of counting as deleted.
        if (header->Eof())
            throw db::DbException(db::adErrRowNotFound, r.headers);
        header->LockCurrent();
        const QString jobDate = header->value(QStringLiteral("DATA")).toString();
        header->Close();
        if (!r.quote) {
            result.launch = deletionLaunch(r, jobDate);
            if (result.launch.isValid()) {
                // Nothing has been deleted yet; the rollback ends the transaction and releases the
                // header's lock.
                connection.RollbackTrans();
                return result;
            }
            for (const char *table : {"tbLista", "tbCostiVari", "tbComSosp"})
                connection.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table) + r.yy +
                                       QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                   {r.job});
            // The parts are found through the SQZ of the job's lines, so this must run before
            // those lines are deleted.
            connection.Execute(QStringLiteral("DELETE FROM tbComXXParti WHERE RIFCOM = ? AND RIGHT(ANNO, 2) = ? "
                                              "AND RIFSQZ IN (SELECT SQZ FROM ") +
                                   r.lines + QStringLiteral(" WHERE NUMERO_DOC = ?)"),
                               {r.job, jobDate.trimmed().right(2), r.job});
        }
        // Jobs and quotes share this table, so the TIPO test keeps the notes of a quote with the
        // same number out of a job's deletion, and the reverse.
        connection.Execute(QStringLiteral("DELETE FROM tbListaNote") + r.yy + QStringLiteral(" WHERE NUMERO_DOC = ?") +
                               (r.quote ? QStringLiteral(" AND TIPO = 'P'")
                                        : QStringLiteral(" AND (TIPO IS NULL OR RTRIM(TIPO) = '')")),
                           {r.job});
        const bool attachments = hasAttachmentTable(connection);
        if (attachments)
            files = deleteAttachmentRows(connection, r.ownerKey, r.job);
        connection.Execute(QStringLiteral("DELETE FROM ") + r.lines + QStringLiteral(" WHERE NUMERO_DOC = ?"), {r.job});
        connection.Execute(QStringLiteral("DELETE FROM ") + r.headers + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                           {r.job});
        connection.CommitTrans();
        result.deleted = true;
        // A removed file cannot be rolled back, so this waits until the rows are surely gone.
        if (attachments && !files.isEmpty())
            result.filesNotRemoved = removeOwnedAttachmentFiles(files);
    } catch (...) {
        // An exception raised after the commit finds no open transaction, and the deletion then
        // stands.
        if (connection.inTransaction())
            connection.RollbackTrans();
        throw;
    }
    return result;
}
