/*
 * Wraps one SQLite connection for administration work and turns engine failures into DbException.
 * The constructor opens the file, registers the data layer's functions and makes a first read, so
 * a constructed object has a file the engine could read. Statements then go through exec, column
 * or rows, each of which hands a failing code to fail, the one place that maps codes to error
 * kinds. integrityProblems builds on column and depends on that mapping to tell damage from other
 * failures.
 */
#include "platform/db/SqliteFile.h"

#include "platform/db/DbError.h"
#include "platform/db/SqliteSession.h"
#include "platform/db/ValueRules.h"

#include <sqlite3.h>

namespace db
{

namespace
{
const QString fileSource = QStringLiteral("Zavro Data Layer");
}

SqliteFile::SqliteFile(const QString &hostFile, const QString &name, Mode mode, int busyMs) : name_(name)
{
    // Only Create may make a missing file; the other two modes fail on it.
    const int flags = mode == Mode::ReadOnly    ? SQLITE_OPEN_READONLY
                      : mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE
                                                : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // NOMUTEX leaves the connection without a lock of its own, so two threads must not use it at
    // the same time.
    const int rc = sqlite3_open_v2(hostFile.toUtf8().constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open still hands back a handle that holds the message and must be closed; it is
        // null only when memory ran out.
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DbException(adErrGeneralFailure, QStringLiteral("Cannot open database \"%1\": %2").arg(name, msg),
                          fileSource, QStringLiteral("08001"), rc);
    }
    sqlite3_busy_timeout(db_, busyMs);
    // the text columns are declared with the data layer's collation, and indexes keep keys
    // made by its functions (a stored date text's key): a check, a copy, a compaction or a
    // renumbering reads and writes them through the same functions as the program
    SqliteSession::registerFunctions(db_);
    // a file that is no database says so at its first read
    sqlite3_stmt *stmt = nullptr;
    // A count gives one row even on an empty database, so any result but SQLITE_ROW is a failure.
    int check = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (check == SQLITE_OK)
        check = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (check != SQLITE_ROW) {
        const int code = check;
        // The destructor does not run when a constructor throws, so the handle is closed here,
        // after fail has read its message from it.
        try {
            fail(code);
        } catch (...) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
            throw;
        }
    }
}

SqliteFile::~SqliteFile()
{
    if (db_)
        sqlite3_close_v2(db_);
}

void SqliteFile::fail(int rc) const
{
    // Extended codes keep the primary code in their low byte: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff
    // gives 5, SQLITE_BUSY.
    const int base = rc & 0xff;
    // The message is that of the connection's latest call, so fail must come before another
    // statement is run on it.
    const QString msg = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    if (base == SQLITE_NOTADB || base == SQLITE_CORRUPT)
        throw damagedCatalogue(name_, msg);
    if (base == SQLITE_BUSY || base == SQLITE_LOCKED)
        throw DbException(adErrTimeout, msg, fileSource, QStringLiteral("HYT00"), rc);
    if (base == SQLITE_ERROR || base == SQLITE_CONSTRAINT)
        throw DbException(adErrStatement, msg, fileSource, QStringLiteral("42000"), rc);
    throw DbException(adErrGeneralFailure, msg, fileSource, QStringLiteral("08S01"), rc);
}

void SqliteFile::exec(const QString &sql)
{
    // Several statements may stand in one text; those before a failing one stay done unless the
    // caller opened a transaction.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

QStringList SqliteFile::column(const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    QStringList out;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    // Finalized before fail throws, or the statement would leak; the connection keeps the step's
    // error.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        fail(rc);
    return out;
}

// Also runs writes: stepping to the end carries them out and the list comes back empty. Only the
// first statement in the text is run.
QList<QVariantList> SqliteFile::rows(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    // Parameters count from 1: with {to, seq}, ?1 takes to and ?2 takes seq.
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params.at(i);
        // Texts are bound SQLITE_TRANSIENT because their UTF-8 bytes are a temporary that ends
        // with the call.
        if (v.isNull())
            sqlite3_bind_null(stmt, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        else
            sqlite3_bind_text(stmt, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    QList<QVariantList> out;
    const int columns = sqlite3_column_count(stmt);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList row;
        for (int c = 0; c < columns; ++c) {
            // The type is asked of each value, not of the column, as SQLite may store different
            // types in one column.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                row << QVariant();
                break;
            case SQLITE_INTEGER:
                row << QVariant(qlonglong(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(stmt, c));
                break;
            default:
                row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
            }
        }
        out << row;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        fail(rc);
    return out;
}

QStringList SqliteFile::integrityProblems(Check check, int limit)
{
    QStringList lines;
    try {
        lines = column((check == Check::Full ? QStringLiteral("PRAGMA integrity_check(%1)")
                                             : QStringLiteral("PRAGMA quick_check(%1)"))
                           .arg(limit));
    } catch (const DbException &e) {
        // a file too damaged to be walked: the engine's refusal is the finding
        if (e.number() != adErrDamagedCatalogue)
            throw;
        return {e.error().description};
    }
    // A sound file gives the single row "ok".
    if (lines == QStringList{QStringLiteral("ok")})
        return {};
    return lines;
}

} // namespace db
