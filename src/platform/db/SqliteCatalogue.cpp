// The embedded engine's catalogue, names and short table work.
#include "platform/db/DbError.h"
#include "platform/db/SqliteSession.h"
#include "platform/db/ValueRules.h"

#include <sqlite3.h>

namespace db
{

namespace
{

QVariant cellOf(const QueryResult &r, int row, int column)
{
    return r.cells[qsizetype(row) * r.columns.size() + column];
}

} // namespace

QList<CatalogueTable> SqliteSession::tableNames()
{
    QList<CatalogueTable> out;
    const QueryResult r = executeNative(QStringLiteral("SELECT name FROM ") + tableListSelect(EngineKind::SQLite) +
                                        QStringLiteral(" AS t ORDER BY name"));
    for (int i = 0; i < r.rowCount; ++i)
        out.append({cellOf(r, i, 0).toString(), cellOf(r, i, 0).toString()});
    return out;
}

QList<ColumnDeclaration> SqliteSession::columnDeclarations(const QString &table)
{
    const QueryResult r = executeNative(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"), {table});
    int keyColumns = 0;
    for (int i = 0; i < r.rowCount; ++i)
        keyColumns += cellOf(r, i, 4).toInt() > 0;
    QList<ColumnDeclaration> out;
    for (int i = 0; i < r.rowCount; ++i) {
        ColumnDeclaration c;
        c.name = cellOf(r, i, 0).toString();
        const QString declared = cellOf(r, i, 1).toString();
        // the one INTEGER key column is the engine's row number: the identity
        c.identity = keyColumns == 1 && cellOf(r, i, 4).toInt() > 0 &&
                     declared.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        c.type = neutralOfSqliteType(declared);
        c.notNull = cellOf(r, i, 2).toInt() != 0;
        if (!cellOf(r, i, 3).isNull()) {
            // the engine gives an expression default without its parentheses
            QString value = cellOf(r, i, 3).toString().trimmed();
            if (value.contains(u'(') && !value.startsWith(u'('))
                value = u'(' + value + u')';
            c.defaultValue = value;
        }
        out << c;
    }
    return out;
}

QString SqliteSession::quoteIdentifier(const QString &name) const
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString SqliteSession::placeholder(int position) const
{
    return u'?' + QString::number(position);
}

void SqliteSession::beginReadOnly()
{
    executeNative(QStringLiteral("PRAGMA query_only = 1"));
}

void SqliteSession::endReadOnly()
{
    executeNative(QStringLiteral("PRAGMA query_only = 0"));
}

bool SqliteSession::beginTableWork(const QString &table, bool exclusive)
{
    // The file's write lock, taken at once or refused: no waiting for the busy file. Readers
    // of the file never wait (WAL), so an exclusive hold is the write lock as well.
    (void)exclusive;
    executeNative(QStringLiteral("PRAGMA busy_timeout = 0"));
    try {
        executeNative(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const DbException &e) {
        sqlite3_busy_handler(db_, &SqliteSession::waitForWriter, this);
        if (e.number() == adErrTimeout)
            return false;
        throw;
    }
    // the connection waits for a busy file again as it did
    sqlite3_busy_handler(db_, &SqliteSession::waitForWriter, this);
    // records of the table held under the lock routines (the lock registry)
    if (tableLocked(QString(), table)) {
        executeNative(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

void SqliteSession::endTableWork(bool commit)
{
    executeNative(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
}

void SqliteSession::checkReadable()
{
    char *error = nullptr;
    const int rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error);
    const QString text = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    const int base = rc & 0xff;
    if (base == SQLITE_NOTADB || base == SQLITE_CORRUPT) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw damagedCatalogue(target_.storedFile, text);
    }
}

} // namespace db
