/*
 * Changes or counts a job's lines with single statements on the caller's connection, leaving
 * commit and rollback to the caller. The table name is joined into the SQL text because a
 * parameter cannot stand for it; the job and the date are bound.
 */
#include "jobs/engine/JobHeaderWrites.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

long long reopenJobLines(db::Connection &connection, const QString &linesTable, const QVariant &job)
{
    // Lines still open are reset too: with 10 ordered and 4 left, QUANTITA goes back to 10.
    return connection.Execute(QStringLiteral("UPDATE ") + linesTable +
                                  QStringLiteral(" SET RUN = 0, QUANTITA = QUANTITA2 WHERE NUMERO_DOC = ?"),
                              {job});
}

long long carryJobDeliveryDate(db::Connection &connection, const QString &linesTable, const QVariant &job,
                               const QString &date)
{
    // The values are bound by position, so the date comes before the job.
    return connection.Execute(QStringLiteral("UPDATE ") + linesTable +
                                  QStringLiteral(" SET DATACONS = ? WHERE NUMERO_DOC = ? AND RUN = 0"),
                              {date, job});
}

long long jobLineCount(db::Connection &connection, const QString &linesTable, const QVariant &job)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT COUNT(*) AS N FROM ") + linesTable + QStringLiteral(" WHERE NUMERO_DOC = ?"),
            connection, db::adOpenForwardOnly, db::adLockReadOnly, {job});
    const long long n = rs.Eof() ? 0 : rs.value(QStringLiteral("N")).toLongLong();
    rs.Close();
    return n;
}
