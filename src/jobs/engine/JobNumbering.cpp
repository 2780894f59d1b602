/*
 * Finds the number for a new job header and writes the header under it. appendNumberedJob asks
 * nextJobNumber once, outside the transaction, then tries to insert; on a clash it rolls back,
 * adds one to the number and tries again with the same suffix.
 */
#include "jobs/engine/JobNumbering.h"

#include "platform/db/Connection.h"
#include "platform/db/ConstraintErrors.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace
{

// How many numbers a new header tries before the clash is told: each clash is a header
// another workstation is writing at the same moment.
constexpr int jobNumberAttempts = 50;

bool jobNumberTaken(const db::DbException &e)
{
    // Only these two errors lead to another try; any other database error goes straight to the
    // caller.
    return db::isDuplicateKey(e.error()) || e.error().nativeError == db::nativeLockConflict;
}

} // namespace

JobNumber nextJobNumber(db::Connection &connection, const QString &table, const QString &defaultSuffix, bool withSuffix)
{
    // The newest header counts, not the highest NUMERO: if the last one written has 57, the next
    // is 58 even when an older header has 90.
    const QString order = QStringLiteral(" ORDER BY NUMERO_DOC DESC, NUMEROBIS DESC");
    const QString suffix = defaultSuffix.trimmed();
    db::Recordset rs;
    bool found = false;
    if (!suffix.isEmpty()) {
        rs.Open(QStringLiteral("SELECT TOP(1) NUMERO_DOC, NUMEROBIS FROM ") + table +
                    QStringLiteral(" WHERE NUMEROBIS = ?") + order,
                connection, db::adOpenForwardOnly, db::adLockReadOnly, {suffix});
        found = !rs.Eof();
        // A suffix not used yet falls back to the newest header of the whole table, and the
        // recordset must be closed before it is opened again.
        if (!found)
            rs.Close();
    }
    if (!found)
        rs.Open(QStringLiteral("SELECT TOP(1) NUMERO_DOC, NUMEROBIS FROM ") + table + order, connection,
                db::adOpenForwardOnly, db::adLockReadOnly);
    // In an empty table the number stays at its default of 1.
    JobNumber n;
    if (!rs.Eof()) {
        n.numero = rs.value(QStringLiteral("NUMERO_DOC")).toLongLong() + 1;
        if (withSuffix)
            n.numeroBis = rs.value(QStringLiteral("NUMEROBIS")).toString().trimmed();
    }
    rs.Close();
    // The default suffix wins over the one found: with default "B", no "B" header yet and 57/A as
    // the newest, the result is 58/B.
    if (!suffix.isEmpty())
        n.numeroBis = suffix;
    return n;
}

NewJob appendNumberedJob(db::Connection &connection, const QString &table, const QString &defaultSuffix,
                         bool withSuffix, const QVariantMap &values)
{
    NewJob job;
    job.number = nextJobNumber(connection, table, defaultSuffix, withSuffix);
    for (int attempt = 1;; ++attempt) {
        connection.BeginTrans();
        try {
            auto rs = std::make_shared<db::Recordset>();
            // TOP(0) brings the table's columns without any row, which is all AddNew needs.
            rs->Open(QStringLiteral("SELECT TOP(0) * FROM ") + table, connection, db::adOpenKeyset,
                     db::adLockOptimistic);
            rs->AddNew();
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                rs->fields()[it.key()].setValue(it.value());
            // Set after the loop, so a NUMERO or NUMEROBIS among `values` cannot replace the
            // number given here.
            rs->fields()[QStringLiteral("NUMERO")].setValue(job.number.numero);
            rs->fields()[QStringLiteral("NUMEROBIS")].setValue(job.number.numeroBis);
            rs->Update();
            job.numeroDoc = rs->value(QStringLiteral("NUMERO_DOC")).toLongLong();
            rs->Close();
            connection.CommitTrans();
            return job;
        } catch (const db::DbException &e) {
            if (connection.inTransaction())
                connection.RollbackTrans();
            // Starting from 58, the fiftieth and last try uses 107; if that clashes too, its error
            // is thrown. The rollback above must come first, as the next turn begins a new
            // transaction.
            if (!jobNumberTaken(e) || attempt >= jobNumberAttempts)
                throw;
            ++job.number.numero;
        } catch (...) {
            if (connection.inTransaction())
                connection.RollbackTrans();
            throw;
        }
    }
}
