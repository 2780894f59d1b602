#include "jobs/engine/JobDeletion.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// The launch of the job's year that refers to the job, or nothing.
QVariant deletionLaunch(const JobDeletionRequest &r, const QString &jobDate)
{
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

bool deletionHasTable(db::Connection &connection, const QString &table)
{
    try {
        return !connection.session()->tableInfo(connection.catalogue(), table).columns.isEmpty();
    } catch (const db::DbException &) {
        return false;
    }
}

// The stored paths of the job's attachment files that the system owns (no drive in RETE).
QStringList deletionOwnedFiles(db::Connection &connection, const JobDeletionRequest &r)
{
    QStringList paths;
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT RETE, PATHH FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ?"), connection,
            db::adOpenForwardOnly, db::adLockReadOnly, {r.ownerKey, r.job});
    for (; !rs.Eof(); rs.MoveNext())
        if (rs.value(QStringLiteral("RETE")).toString().trimmed().isEmpty())
            paths << rs.value(QStringLiteral("PATHH")).toString().trimmed();
    rs.Close();
    paths.removeAll(QString());
    return paths;
}

// After the commit: each owned file that resolves inside the documents folder and that no
// remaining attachment row names is removed; the others stay.
QStringList deletionRemoveFiles(db::Connection &connection, const JobDeletionRequest &r, const QStringList &paths)
{
    QStringList failed;
    const QString folder = QFileInfo(r.documentsFolder).canonicalFilePath();
    if (folder.isEmpty())
        return failed;
    for (const QString &stored : paths) {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT COUNT(*) AS N FROM tbDocc WHERE PATHH = ?"), connection, db::adOpenForwardOnly,
                db::adLockReadOnly, {stored});
        const bool shared = !rs.Eof() && rs.value(QStringLiteral("N")).toLongLong() > 0;
        rs.Close();
        if (shared)
            continue;
        const QString file = QFileInfo(db::hostPath(r.sharedDrive + stored)).canonicalFilePath();
        if (file.isEmpty() || !file.startsWith(folder + u'/'))
            continue;
        if (!QFile::remove(file))
            failed << file;
    }
    return failed;
}

} // namespace

JobDeletionResult deleteJob(db::Connection &connection, const JobDeletionRequest &r)
{
    JobDeletionResult result;
    QStringList files;
    connection.BeginTrans();
    try {
        // the header first: a job edited elsewhere is not touched
        auto header = std::make_shared<db::Recordset>();
        header->Open(QStringLiteral("SELECT NUMERO_DOC, DATA FROM ") + r.headers +
                         QStringLiteral(" WHERE NUMERO_DOC = ?"),
                     connection, db::adOpenKeyset, db::adLockPessimistic, {r.job});
        if (header->Eof())
            throw db::DbException(db::adErrRowNotFound, r.headers);
        header->LockCurrent();
        const QString jobDate = header->value(QStringLiteral("DATA")).toString();
        header->Close();
        if (!r.quote) {
            result.launch = deletionLaunch(r, jobDate);
            if (result.launch.isValid()) {
                connection.RollbackTrans();
                return result;
            }
            for (const char *table : {"tbLista", "tbCostiVari", "tbComSosp"})
                connection.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table) + r.yy +
                                       QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                   {r.job});
            connection.Execute(QStringLiteral("DELETE FROM tbComXXParti WHERE RIFCOM = ? AND RIGHT(ANNO, 2) = ? "
                                              "AND RIFSQZ IN (SELECT SQZ FROM ") +
                                   r.lines + QStringLiteral(" WHERE NUMERO_DOC = ?)"),
                               {r.job, jobDate.trimmed().right(2), r.job});
        }
        connection.Execute(QStringLiteral("DELETE FROM tbListaNote") + r.yy + QStringLiteral(" WHERE NUMERO_DOC = ?") +
                               (r.quote ? QStringLiteral(" AND TIPO = 'P'")
                                        : QStringLiteral(" AND (TIPO IS NULL OR RTRIM(TIPO) = '')")),
                           {r.job});
        const bool attachments = deletionHasTable(connection, QStringLiteral("tbDocc"));
        if (attachments) {
            files = deletionOwnedFiles(connection, r);
            connection.Execute(QStringLiteral("DELETE FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ?"),
                               {r.ownerKey, r.job});
        }
        connection.Execute(QStringLiteral("DELETE FROM ") + r.lines + QStringLiteral(" WHERE NUMERO_DOC = ?"), {r.job});
        connection.Execute(QStringLiteral("DELETE FROM ") + r.headers + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                           {r.job});
        connection.CommitTrans();
        result.deleted = true;
        if (attachments && !files.isEmpty())
            result.filesNotRemoved = deletionRemoveFiles(connection, r, files);
    } catch (...) {
        if (connection.inTransaction())
            connection.RollbackTrans();
        throw;
    }
    return result;
}
