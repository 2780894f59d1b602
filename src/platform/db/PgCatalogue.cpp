// The server engine's catalogue, names and short table work.
#include "platform/db/DbError.h"
#include "platform/db/PgSession.h"

namespace db
{

namespace
{

// Cells lie row after row in one flat list: with 5 columns, row 2, column 1 is cell 11. The caller
// keeps both indexes in range.
QVariant cellOf(const QueryResult &r, int row, int column)
{
    return r.cells[qsizetype(row) * r.columns.size() + column];
}

} // namespace

QList<CatalogueTable> PgSession::tableNames()
{
    QList<CatalogueTable> out;
    const QueryResult r =
        executeNative(QStringLiteral("SELECT name, engine_name FROM ") + tableListSelect(EngineKind::PostgreSQL) +
                      QStringLiteral(" AS t ORDER BY engine_name"));
    for (int i = 0; i < r.rowCount; ++i)
        out.append({cellOf(r, i, 0).toString(), cellOf(r, i, 1).toString()});
    return out;
}

QList<ColumnDeclaration> PgSession::columnDeclarations(const QString &table)
{
    // The name comes from zcolumns when it has a row for the lower-case column name, otherwise
    // from the engine's catalogue. Only ordinary tables match (relkind 'r'), so a view or an
    // unknown table gives an empty list.
    const QueryResult r =
        executeNative(QStringLiteral("SELECT coalesce(z.name, a.attname::text), format_type(a.atttypid, a.atttypmod), "
                                     "a.attnotnull, a.attidentity::text, pg_get_expr(d.adbin, d.adrelid) "
                                     "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                     "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                     "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                                     "LEFT JOIN public.zcolumns z ON z.lname = a.attname::text "
                                     "WHERE n.nspname = $1 AND c.relname = $2 AND c.relkind = 'r' AND a.attnum > 0 "
                                     "AND NOT a.attisdropped ORDER BY a.attnum"),
                      {catalogue().toLower(), table.toLower()});
    QList<ColumnDeclaration> out;
    for (int i = 0; i < r.rowCount; ++i) {
        ColumnDeclaration c;
        c.name = cellOf(r, i, 0).toString();
        const QVariant defaultValue = cellOf(r, i, 4);
        // The engine keeps an empty text here for a column that is not an identity.
        c.identity = !cellOf(r, i, 3).toString().trimmed().isEmpty();
        // A row version is recognised only by its default expression, and the type mapping needs
        // to know it.
        const bool rowVersion = defaultValue.toString().contains(QLatin1String("zrowversion"));
        c.type = neutralOfPostgresType(cellOf(r, i, 1).toString(), rowVersion);
        c.notNull = cellOf(r, i, 2).toBool();
        c.defaultValue = defaultValue.isNull() ? QString() : defaultValue.toString();
        out << c;
    }
    return out;
}

// Lowers the name to match the catalogue queries here, which compare with lower-case names:
// "Clienti" becomes "clienti" in quotes.
QString PgSession::quoteIdentifier(const QString &name) const
{
    return u'"' + name.toLower().replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString PgSession::placeholder(int position) const
{
    return u'$' + QString::number(position);
}

void PgSession::beginReadOnly()
{
    // The setting lasts for the current transaction only, so one must already be open.
    executeNative(QStringLiteral("SET TRANSACTION READ ONLY"));
}

void PgSession::endReadOnly()
{
    // the read-only mode ended with its transaction
}

// True leaves a transaction open, which endTableWork must close; false leaves none. Without
// `exclusive` no lock is taken on the table.
bool PgSession::beginTableWork(const QString &table, bool exclusive)
{
    // Counts locks that other sessions hold or wait for on the table. The database is compared as
    // well because relation numbers are unique only within one database.
    const QueryResult locks = executeNative(
        QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation JOIN pg_namespace n "
                       "ON n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relname = $2 AND l.pid <> "
                       "pg_backend_pid() AND l.database = (SELECT oid FROM pg_database WHERE datname = "
                       "current_database())"),
        {catalogue().toLower(), table.toLower()});
    if (locks.rowCount > 0 && locks.cells[0].toLongLong() > 0)
        return false;
    begin();
    if (!exclusive)
        return true;
    try {
        // LOCK TABLE needs an open transaction, so it follows begin(). Another session may lock
        // the table after the count above; NOWAIT then fails at once instead of waiting.
        executeNative(QStringLiteral("LOCK TABLE ") + quoteIdentifier(table) +
                      QStringLiteral(" IN ACCESS EXCLUSIVE MODE NOWAIT"));
    } catch (const DbException &e) {
        // The failed statement has aborted the transaction, so it is rolled back before either way
        // out: false for a lock conflict, the exception for the rest.
        rollback();
        if (e.number() == adErrTimeout || e.error().nativeError == nativeLockConflict)
            return false;
        throw;
    }
    return true;
}

void PgSession::endTableWork(bool commit)
{
    if (commit)
        this->commit();
    else
        rollback();
}

} // namespace db
