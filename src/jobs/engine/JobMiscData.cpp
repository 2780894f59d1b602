/*
 * Writes a job's planned date to its open lines, and its serial number to tbMatricole. The date
 * update opens its own transaction, while the serial copy is a lookup followed by a single UPDATE
 * or INSERT.
 */
#include "jobs/engine/JobMiscData.h"

#include "platform/db/Connection.h"

int carryPlannedDate(db::Connection &connection, const QString &linesTable, qlonglong job, const QString &date)
{
    connection.BeginTrans();
    try {
        const long long changed = connection.Execute(
            QStringLiteral("UPDATE ") + linesTable +
                QStringLiteral(" SET DATACONS = ? WHERE NUMERO_DOC = ? AND RUN = 0 AND QUANTITA > 0"),
            {date, job});
        connection.CommitTrans();
        return int(changed);
    } catch (...) {
        // The failure may already have ended the transaction, so it is rolled back only while
        // still open; the original exception then goes on to the caller.
        if (connection.inTransaction())
            connection.RollbackTrans();
        throw;
    }
}

SerialCopy copySerialToList(db::Connection &connection, const JobSerial &serial, const std::function<bool()> &rewrite)
{
    // Only the lookup uses the trimmed number; the row is written with the text as it was given.
    const QString key = serial.matricola.trimmed();
    const QVariantList values{serial.matricola, serial.manuale, serial.schema1, serial.schema2};
    db::RecordsetPtr found =
        connection.OpenRecordset(QStringLiteral("SELECT CODICE FROM tbMatricole WHERE MATRICOLA = ?"), {key});
    if (found && !found->Eof()) {
        const QVariant code = found->value(QStringLiteral("CODICE"));
        // CODICE is read before the recordset is let go, and that happens before rewrite() is
        // asked. A refusal returns Kept with nothing written.
        found.reset();
        if (!rewrite())
            return SerialCopy::Kept;
        connection.Execute(QStringLiteral("UPDATE tbMatricole SET MATRICOLA = ?, MANUALE = ?, SCHEMA1 = ?, SCHEMA2 = ? "
                                          "WHERE CODICE = ?"),
                           values + QVariantList{code});
        return SerialCopy::Rewritten;
    }
    connection.Execute(
        QStringLiteral("INSERT INTO tbMatricole (MATRICOLA, MANUALE, SCHEMA1, SCHEMA2) VALUES (?, ?, ?, ?)"), values);
    return SerialCopy::Added;
}
