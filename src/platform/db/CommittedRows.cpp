/*
 * Reads single rows by row number over a second, read-only SQLite connection. begin() opens the
 * connection if need be, attaches the catalogues it does not have yet and starts a read
 * transaction; rowRead() then hands out a statement per table, and end() closes the transaction.
 * The connection and its statements outlast end() and go with the object.
 */
#include "platform/db/CommittedRows.h"

#include "platform/db/DbError.h"
#include "platform/db/SqliteSession.h"

#include <sqlite3.h>

namespace db
{

namespace
{

QString quotedName(QString name)
{
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

CommittedRows::CommittedRows(QString hostFile) : hostFile_(std::move(hostFile)) {}

CommittedRows::~CommittedRows()
{
    for (sqlite3_stmt *s : std::as_const(reads_))
        sqlite3_finalize(s);
    if (db_)
        sqlite3_close_v2(db_);
}

void CommittedRows::fail(const QString &what, const QString &reason)
{
    throw DbException(adErrGeneralFailure, QStringLiteral("Cannot read database \"%1\": %2").arg(what, reason),
                      QStringLiteral("Zavro SQLite Engine"), QStringLiteral("08S01"));
}

void CommittedRows::fail(const QString &what) const
{
    fail(what, QString::fromUtf8(sqlite3_errmsg(db_)));
}

void CommittedRows::begin(const QList<std::pair<QString, QString>> &attached)
{
    if (!db_) {
        // SQLite can hand back a handle even when opening fails, and the reason is read from it,
        // so the message is taken before the close. Setting db_ to null lets the next begin() try
        // again.
        if (sqlite3_open_v2(hostFile_.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const QString reason = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
            sqlite3_close_v2(db_);
            db_ = nullptr;
            fail(hostFile_, reason);
        }
        sqlite3_busy_timeout(db_, 5000);
        // a table whose columns compute a value with the system's functions reads as the session reads it
        SqliteSession::registerFunctions(db_);
    }
    for (const auto &[schema, file] : attached) {
        // Known by schema name alone: a name already attached keeps its first file, whatever path
        // comes with it later.
        if (attached_.contains(schema))
            continue;
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS %1").arg(quotedName(schema)).toUtf8();
        const QByteArray path = file.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(stmt);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            fail(schema);
        attached_ << schema;
    }
    // A plain BEGIN reads nothing yet; the snapshot dates from the first read after it.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr); // one snapshot for every read
    reading_ = true;
}

// Needs begin() first. The caller binds the row number and steps, but the statement stays owned
// here and must not be finalized. The next call for the same table resets it, which ends the use
// of the row read before.
sqlite3_stmt *CommittedRows::rowRead(const QString &schema, const QString &table)
{
    const QString place = quotedName(schema) + u'.' + quotedName(table);
    sqlite3_stmt *&read = reads_[place];
    if (!read) {
        const QByteArray sql = QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(place).toUtf8();
        if (sqlite3_prepare_v3(db_, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &read, nullptr) != SQLITE_OK) {
            reads_.remove(place);
            fail(schema);
        }
    }
    sqlite3_reset(read);
    return read;
}

void CommittedRows::end()
{
    if (!std::exchange(reading_, false))
        return;
    // the snapshot goes: the files' log can be carried into them again
    for (sqlite3_stmt *s : std::as_const(reads_))
        sqlite3_reset(s);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

} // namespace db
