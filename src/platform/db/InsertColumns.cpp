#include "platform/db/InsertColumns.h"

#include "platform/db/HostPaths.h"
#include "platform/db/RecordsetStatements.h"
#include "platform/db/Session.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace db
{

namespace
{

// The text of a default as the engine gives it, without its enclosing parentheses and the
// server engine's casts ("('M'::character varying)" → "'M'").
QString bareDefault(QString text)
{
    static const QRegularExpression cast(QStringLiteral(R"((::[A-Za-z ]+(\(\d+(,\s*\d+)?\))?)+$)"));
    for (;;) {
        text = text.trimmed();
        if (text.startsWith(u'(') && text.endsWith(u')')) {
            text = text.mid(1, text.size() - 2);
            continue;
        }
        const QRegularExpressionMatch m = cast.match(text);
        if (m.hasMatch() && m.capturedStart() > 0) {
            text.truncate(m.capturedStart());
            continue;
        }
        return text;
    }
}

// The value a constant default gives a new row in a column of `kind`, as a read gives it;
// none when it is not a constant the data layer reads the same way as the engine.
std::optional<QVariant> constantDefault(const QString &expression, const InsertColumn &column)
{
    if (expression.isEmpty())
        return QVariant();
    QString text = bareDefault(expression);
    if (text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    const bool quoted = text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\'');
    if (quoted) {
        text = text.mid(1, text.size() - 2);
        if (text.contains(u'\'') && text.count(u'\'') != 2 * text.count(QStringLiteral("''")))
            return std::nullopt;
        text.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    static const QRegularExpression whole(QStringLiteral(R"(^[-+]?\d{1,18}$)"));
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?\d+(\.\d*)?([eE][-+]?\d+)?$)"));
    switch (column.kind) {
    case StoredKind::Int:
    case StoredKind::BigInt: {
        if (!whole.match(text).hasMatch())
            return std::nullopt;
        // stored as the number written into the column would be
        return storedValue(column, QVariant(text.toLongLong()));
    }
    case StoredKind::Double: {
        if (!number.match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return storedValue(column, QVariant(v));
    }
    case StoredKind::Text:
        if (!quoted)
            return std::nullopt;
        return storedValue(column, text);
    case StoredKind::Unknown:
        break;
    }
    return std::nullopt;
}

// The embedded engine's kind of a declared type (as the data layer's own tables declare them).
StoredKind sqliteKind(const QString &declared, int &size)
{
    size = 0;
    const QString d = declared.trimmed().toUpper();
    if (d == QLatin1String("INT") || d == QLatin1String("INTEGER") || d == QLatin1String("SMALLINT") ||
        d == QLatin1String("TINYINT"))
        return StoredKind::Int;
    if (d == QLatin1String("BIGINT"))
        return StoredKind::BigInt;
    if (d == QLatin1String("FLOAT") || d == QLatin1String("REAL") || d == QLatin1String("DOUBLE"))
        return StoredKind::Double;
    if (d == QLatin1String("NTEXT") || d == QLatin1String("TEXT"))
        return StoredKind::Text;
    static const QRegularExpression sized(QStringLiteral(R"(^N?VARCHAR\((\d+)\)$)"));
    if (const QRegularExpressionMatch m = sized.match(d); m.hasMatch()) {
        size = m.captured(1).toInt();
        return size > 0 ? StoredKind::Text : StoredKind::Unknown;
    }
    return StoredKind::Unknown;
}

// The server engine's kind of a column type (by its type number and modifier).
StoredKind postgresKind(int type, int modifier, int &size)
{
    size = 0;
    switch (type) {
    case 21: // smallint
    case 23: // integer
        return StoredKind::Int;
    case 20: // bigint
        return StoredKind::BigInt;
    case 701: // double precision
        return StoredKind::Double;
    case 25: // text
        return StoredKind::Text;
    case 1043: // varchar(n)
        size = modifier > 4 ? modifier - 4 : 0;
        return StoredKind::Text;
    default: // real, numeric and char(n) change what is written; dates are read as dates
        return StoredKind::Unknown;
    }
}

// A column of its kind with its name and, unless the engine gives its value (an identity, a
// generated column), its default when that is a constant.
InsertColumn described(InsertColumn column, const QVariant &name, bool enginesValue, const QVariant &defaultText)
{
    column.name = name.toString();
    if (!enginesValue)
        if (const std::optional<QVariant> v =
                constantDefault(defaultText.isNull() ? QString() : defaultText.toString(), column)) {
            column.defaultKnown = true;
            column.defaultValue = *v;
        }
    return column;
}

InsertColumns readSqlite(Session &session, const QString &catalogue, const QString &table)
{
    const QString schema = catalogue.isEmpty() || catalogue.toUpper() == session.catalogue() ? QStringLiteral("main")
                                                                                             : catalogue.toUpper();
    InsertColumns out;
    const QueryResult triggers = session.executeNative(
        QStringLiteral("SELECT (SELECT count(*) FROM %1.sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 "
                       "COLLATE NOCASE) + (SELECT count(*) FROM temp.sqlite_master WHERE type = 'trigger' AND "
                       "tbl_name = ?1 COLLATE NOCASE)")
            .arg(session.quoteIdentifier(schema)),
        {table});
    if (triggers.rowCount != 1 || triggers.cells[0].toLongLong() != 0) {
        out.changedByEngine = true;
        return out;
    }
    const QueryResult r = session.executeNative(
        QStringLiteral("SELECT name, type, dflt_value, pk, hidden FROM pragma_table_xinfo(?1, ?2) ORDER BY cid"),
        {table, schema});
    for (int i = 0; i < r.rowCount; ++i) {
        const QVariant *row = r.cells.constData() + qsizetype(i) * 5;
        InsertColumn c;
        c.kind = sqliteKind(row[1].toString(), c.size);
        // a key column (the row number) and a generated column are the engine's
        out.columns << described(c, row[0], row[3].toInt() != 0 || row[4].toInt() != 0, row[2]);
    }
    out.known = !out.columns.isEmpty();
    return out;
}

InsertColumns readPostgres(Session &session, const QString &catalogue, const QString &table)
{
    const QueryResult r = session.executeNative(
        QStringLiteral("SELECT a.attname::text, a.atttypid::int, a.atttypmod, "
                       "(a.attidentity <> '' OR a.attgenerated <> '')::int, pg_get_expr(d.adbin, d.adrelid), "
                       "(EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = c.oid AND NOT g.tgisinternal) "
                       "OR EXISTS (SELECT 1 FROM pg_rewrite w WHERE w.ev_class = c.oid))::int "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                       "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                       "WHERE n.nspname = $1 AND c.relname = $2 AND c.relkind = 'r' ORDER BY a.attnum"),
        {(catalogue.isEmpty() ? session.catalogue() : catalogue).toLower(), table.toLower()});
    InsertColumns out;
    for (int i = 0; i < r.rowCount; ++i) {
        const QVariant *row = r.cells.constData() + qsizetype(i) * 6;
        if (row[5].toInt() != 0) {
            InsertColumns changed;
            changed.changedByEngine = true;
            return changed;
        }
        InsertColumn c;
        c.kind = postgresKind(row[1].toInt(), row[2].toInt(), c.size);
        out.columns << described(c, row[0], row[3].toInt() != 0, row[4]);
    }
    out.known = !out.columns.isEmpty();
    return out;
}

} // namespace

std::optional<QVariant> storedValue(const InsertColumn &column, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int type = value.typeId();
    const bool integer = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short ||
                         type == QMetaType::UShort || type == QMetaType::UInt || type == QMetaType::Long;
    switch (column.kind) {
    case StoredKind::Int:
    case StoredKind::BigInt: {
        qlonglong v = 0;
        if (integer || type == QMetaType::Bool) {
            v = value.toLongLong();
        } else if (type == QMetaType::Double) {
            // a whole number written as a double is stored as that integer
            const double d = value.toDouble();
            if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0)
                return std::nullopt;
            v = qlonglong(d);
        } else {
            return std::nullopt;
        }
        if (column.kind == StoredKind::BigInt)
            return QVariant(v);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return std::nullopt;
        return QVariant(int(v));
    }
    case StoredKind::Double: {
        double d = 0;
        if (integer) {
            const qlonglong v = value.toLongLong();
            if (v > 9007199254740992LL || v < -9007199254740992LL)
                return std::nullopt;
            d = double(v);
        } else if (type == QMetaType::Double) {
            d = value.toDouble();
        } else {
            return std::nullopt;
        }
        // a non-finite number is no number to the embedded engine, and a negative zero may be
        // kept as a plain zero
        if (!std::isfinite(d) || (d == 0 && std::signbit(d)))
            return std::nullopt;
        return QVariant(d);
    }
    case StoredKind::Text: {
        if (type != QMetaType::QString)
            return std::nullopt;
        const QString &text = *static_cast<const QString *>(value.constData());
        // longer than its column (refused, or cut of its trailing blanks by the server engine),
        // or not whole characters (which the engines store replaced)
        if ((column.size > 0 && text.size() > column.size) || !QStringView(text).isValidUtf16() ||
            text.contains(QChar(0)))
            return std::nullopt;
        return value;
    }
    case StoredKind::Unknown:
        break;
    }
    return std::nullopt;
}

std::shared_ptr<const InsertColumns> insertColumns(Session &session, const QString &catalogue, const QString &table)
{
    const SessionTarget &target = session.target();
    // the embedded engine's file as the installation places it, or the server
    const QString place =
        target.engine == EngineKind::SQLite ? installationRoot() + u'\x1f' + target.storedFile : target.dataSource;
    const QString key = QString::number(int(target.engine)) + u'\x1f' + place + u'\x1f' + target.catalogue + u'\x1f' +
                        catalogue.toUpper() + u'\x1f' + table.toLower();
    int generation = 0;
    if (std::shared_ptr<const InsertColumns> kept = keptInsertColumns(key, generation))
        return kept;
    auto read = std::make_shared<const InsertColumns>(target.engine == EngineKind::PostgreSQL
                                                          ? readPostgres(session, catalogue, table)
                                                          : readSqlite(session, catalogue, table));
    keepInsertColumns(key, generation, read);
    return read;
}

} // namespace db
