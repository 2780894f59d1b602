/*
 * Translates between the engines' catalogues and the neutral table language. The two neutralOf
 * functions turn a column type as an engine reports it into a neutral one, which ColumnDeclaration
 * holds and declaration() writes out as text. tableListSelect supplies the list of tables as a
 * parenthesised SELECT for use inside a larger statement. The functions keep no state between
 * calls.
 */
#include "platform/db/EngineCatalogue.h"

#include "platform/db/DbError.h"

#include <QRegularExpression>

namespace db
{

QString ColumnDeclaration::declaration() const
{
    QString column = name + u' ' + type;
    // An identity column ends here, so its notNull and defaultValue are not written: "id INT
    // IDENTITY", whatever else is set.
    if (identity)
        return column + QStringLiteral(" IDENTITY");
    if (type == QLatin1String("ROWVERSION"))
        return column;
    if (notNull)
        column += QStringLiteral(" NOT NULL");
    if (!defaultValue.isEmpty())
        column += QStringLiteral(" DEFAULT ") + defaultValue;
    return column;
}

QString tableListSelect(EngineKind engine)
{
    // SQLite has no separate number to offer here, so the name doubles as object_id; on the server
    // engine that column is the oid. Code using it must not assume a number.
    if (engine == EngineKind::SQLite)
        return QStringLiteral("(SELECT name, name AS object_id FROM sqlite_master WHERE type = 'table' AND name NOT "
                              "LIKE 'sqlite%' AND name NOT IN ('zrowversion', 'zundo'))");
    // names as declared, not as the server folded them
    return QStringLiteral("(SELECT coalesce(z.name, c.relname::text) AS name, c.oid AS object_id, c.relname::text AS "
                          "engine_name FROM pg_class c LEFT JOIN public.zcolumns z ON z.lname = c.relname::text WHERE "
                          "c.relkind = 'r' AND c.relnamespace = current_schema()::regnamespace)");
}

QString neutralOfSqliteType(const QString &declared)
{
    // Upper case first, as the prefix tests below are case-sensitive. A type that none of them
    // knows passes through in that form: "nvarchar(20)" gives NVARCHAR(20).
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

QString neutralOfPostgresType(const QString &formatted, bool rowVersion)
{
    const QString t = formatted.trimmed().toLower();
    // Anchored at the start only, so words after the size are ignored: "timestamp(3) without time
    // zone" gives the base "timestamp". The letters are lower case only, which relies on toLower
    // above.
    static const QRegularExpression sized(QStringLiteral(R"(^([a-z ]+?)\s*\((\d+)(?:\s*,\s*(\d+))?\))"));
    const auto m = sized.match(t);
    const QString base = m.hasMatch() ? m.captured(1) : t;
    const QString size = m.captured(2);
    // Tested before the base type, since the flag overrides whatever type stores the row version.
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
    // "numeric(10,2)" gives DECIMAL(10,2) and "numeric(10)" DECIMAL(10,0); without a size there is
    // no precision to carry over, so FLOAT.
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
    // A prefix test, because without a size the base keeps the whole text, such as "timestamp
    // without time zone".
    if (base.startsWith(QLatin1String("timestamp")))
        return QStringLiteral("DATETIME");
    if (base == QLatin1String("date"))
        return QStringLiteral("DATE");
    if (base == QLatin1String("bytea"))
        return QStringLiteral("IMAGE");
    if (base == QLatin1String("boolean"))
        return QStringLiteral("BIT");
    throw DbException(adErrStatement, QStringLiteral("Column type not supported for a table copy: ") + formatted,
                      QStringLiteral("Zavro Data Layer"), QStringLiteral("42000"));
}

} // namespace db
