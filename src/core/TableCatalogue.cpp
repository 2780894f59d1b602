#include "core/TableCatalogue.h"

#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <QRegularExpression>

namespace
{

const QString source = QStringLiteral("Zavro Data Layer");

QVariant cellOf(const db::QueryResult &r, int row, int column)
{
    return r.cells[size_t(row) * size_t(r.columns.size()) + size_t(column)];
}

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The neutral type of a column the embedded engine declares.
QString neutralOfSqliteType(const QString &declared)
{
    const QString d = declared.trimmed().toUpper();
    if (d.isEmpty())
        return QStringLiteral("NTEXT");
    if (d.startsWith(QLatin1String("INTEGER")))
        return QStringLiteral("INT");
    if (d.startsWith(QLatin1String("BLOB")))
        return QStringLiteral("IMAGE");
    if (d.startsWith(QLatin1String("DOUBLE")))
        return QStringLiteral("FLOAT");
    if (d.startsWith(QLatin1String("BOOLEAN")))
        return QStringLiteral("BIT");
    return d;
}

// The neutral type of a column as the server engine formats it (format_type).
QString neutralOfPostgresType(const QString &formatted, bool rowVersion)
{
    const QString t = formatted.trimmed().toLower();
    static const QRegularExpression sized(QStringLiteral(R"(^([a-z ]+?)\s*\((\d+)(?:\s*,\s*(\d+))?\))"));
    const auto m = sized.match(t);
    const QString base = m.hasMatch() ? m.captured(1) : t;
    const QString size = m.captured(2);
    if (rowVersion)
        return QStringLiteral("ROWVERSION");
    if (base == QLatin1String("integer"))
        return QStringLiteral("INT");
    if (base == QLatin1String("smallint"))
        return QStringLiteral("SMALLINT");
    if (base == QLatin1String("bigint"))
        return QStringLiteral("BIGINT");
    if (base == QLatin1String("double precision"))
        return QStringLiteral("FLOAT");
    if (base == QLatin1String("real"))
        return QStringLiteral("REAL");
    if (base == QLatin1String("money"))
        return QStringLiteral("MONEY");
    if (base == QLatin1String("numeric"))
        return m.hasMatch() ? QStringLiteral("DECIMAL(%1,%2)")
                                  .arg(size, m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3))
                            : QStringLiteral("FLOAT");
    if (base == QLatin1String("character varying"))
        return size.isEmpty() ? QStringLiteral("NTEXT") : QStringLiteral("NVARCHAR(%1)").arg(size);
    if (base == QLatin1String("character"))
        return QStringLiteral("NCHAR(%1)").arg(size.isEmpty() ? QStringLiteral("1") : size);
    if (base == QLatin1String("text"))
        return QStringLiteral("NTEXT");
    if (base.startsWith(QLatin1String("timestamp")))
        return QStringLiteral("DATETIME");
    if (base == QLatin1String("date"))
        return QStringLiteral("DATE");
    if (base == QLatin1String("bytea"))
        return QStringLiteral("IMAGE");
    if (base == QLatin1String("boolean"))
        return QStringLiteral("BIT");
    throw db::DbException(db::adErrStatement,
                          QStringLiteral("Column type not supported for a table copy: ") + formatted, source,
                          QStringLiteral("42000"));
}

[[noreturn]] void missingTable(const QString &table)
{
    throw db::DbException(db::adErrStatement, QStringLiteral("Invalid object name '%1'.").arg(table), source,
                          QStringLiteral("42S02"));
}

} // namespace

QList<CatalogueTable> catalogueTables(db::Session &session)
{
    QList<CatalogueTable> out;
    if (session.engine() == db::EngineKind::SQLite) {
        const db::QueryResult r = session.executeNative(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND name <> "
            "'zrowversion' ORDER BY name"));
        for (int i = 0; i < r.rowCount; ++i)
            out.append({r.cells[size_t(i)].toString(), r.cells[size_t(i)].toString()});
        return out;
    }
    const db::QueryResult r = session.executeNative(
        QStringLiteral("SELECT c.relname::text, coalesce(z.name, c.relname::text) FROM pg_class c JOIN pg_namespace n "
                       "ON n.oid = c.relnamespace LEFT JOIN public.zcolumns z ON z.lname = c.relname::text "
                       "WHERE c.relkind = 'r' AND n.nspname = $1 ORDER BY c.relname"),
        {session.catalogue().toLower()});
    for (int i = 0; i < r.rowCount; ++i)
        out.append({cellOf(r, i, 1).toString(), cellOf(r, i, 0).toString()});
    return out;
}

QString tableDefinitionCopy(db::Session &session, const QString &table, const QString &newName)
{
    QStringList columns;
    if (session.engine() == db::EngineKind::SQLite) {
        const db::QueryResult r = session.executeNative(
            QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"), {table});
        if (r.rowCount == 0)
            missingTable(table);
        int keyColumns = 0;
        for (int i = 0; i < r.rowCount; ++i)
            keyColumns += cellOf(r, i, 4).toInt() > 0;
        for (int i = 0; i < r.rowCount; ++i) {
            const QString name = cellOf(r, i, 0).toString();
            const QString declared = cellOf(r, i, 1).toString();
            const bool identity = keyColumns == 1 && cellOf(r, i, 4).toInt() > 0 &&
                                  declared.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            const QString type = neutralOfSqliteType(declared);
            QString column = name + u' ' + type;
            if (identity) {
                column += QStringLiteral(" IDENTITY");
            } else if (type != QLatin1String("ROWVERSION")) {
                if (cellOf(r, i, 2).toInt() != 0)
                    column += QStringLiteral(" NOT NULL");
                if (!cellOf(r, i, 3).isNull()) {
                    // the engine gives an expression default without its parentheses
                    QString value = cellOf(r, i, 3).toString().trimmed();
                    if (value.contains(u'(') && !value.startsWith(u'('))
                        value = u'(' + value + u')';
                    column += QStringLiteral(" DEFAULT ") + value;
                }
            }
            columns << column;
        }
    } else {
        const db::QueryResult r = session.executeNative(
            QStringLiteral("SELECT coalesce(z.name, a.attname::text), format_type(a.atttypid, a.atttypmod), "
                           "a.attnotnull, a.attidentity::text, pg_get_expr(d.adbin, d.adrelid) "
                           "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                           "JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                           "LEFT JOIN public.zcolumns z ON z.lname = a.attname::text "
                           "WHERE n.nspname = $1 AND c.relname = $2 AND c.relkind = 'r' AND a.attnum > 0 "
                           "AND NOT a.attisdropped ORDER BY a.attnum"),
            {session.catalogue().toLower(), table.toLower()});
        if (r.rowCount == 0)
            missingTable(table);
        for (int i = 0; i < r.rowCount; ++i) {
            const QString name = cellOf(r, i, 0).toString();
            const QString defaultValue = cellOf(r, i, 4).toString();
            const bool identity = !cellOf(r, i, 3).toString().trimmed().isEmpty();
            const bool rowVersion = defaultValue.contains(QLatin1String("zrowversion"));
            const QString type = neutralOfPostgresType(cellOf(r, i, 1).toString(), rowVersion);
            QString column = name + u' ' + type;
            if (identity) {
                column += QStringLiteral(" IDENTITY");
            } else if (!rowVersion) {
                if (cellOf(r, i, 2).toBool())
                    column += QStringLiteral(" NOT NULL");
                if (!cellOf(r, i, 4).isNull())
                    column += QStringLiteral(" DEFAULT ") + defaultValue;
            }
            columns << column;
        }
    }
    return QStringLiteral("CREATE TABLE ") + newName + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')';
}

void dropCatalogueTable(db::Session &session, const QString &engineName)
{
    session.executeNative(QStringLiteral("DROP TABLE ") + quoted(engineName));
    db::forgetTableInfo();
}
