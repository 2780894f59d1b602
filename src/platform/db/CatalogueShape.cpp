/*
 * Reads what a catalogue is made of out of the engine's own system tables and compares two such
 * readings. Both engines' readers fill the same CatalogueShape through a CatalogueQuery, so they
 * do not depend on a Session: sessionQuery wraps one, and a caller may hand in a reader of its
 * own. Definitions are compared as plain text, so each reader first brings them to one form, with
 * blanks folded and, on the server engine, the schema name cut out. shapeDifferences then pairs
 * tables, columns, indexes and triggers by name and words what differs.
 */
#include "platform/db/CatalogueShape.h"

namespace db
{

namespace
{

// The data layer's own tables: the embedded engine's row-version counter, undo log and
// commit record.
bool bookkeeping(const QString &table)
{
    static const QStringList names = {QStringLiteral("zrowversion"), QStringLiteral("zundo"),
                                      QStringLiteral("zcommitted")};
    return names.contains(table.toLower());
}

// The text with each run of blanks outside quoted texts made one space: the same statement.
QString oneLine(const QString &text)
{
    // A run of blanks is only remembered, and written as one space before the next character, so
    // blanks at the start and the end vanish: "a   'x  y' " becomes "a 'x  y'". Inside quotes
    // blanks are content and stay. A doubled quote within a text closes and reopens it, which
    // leaves the state right.
    QString out;
    out.reserve(text.size());
    QChar quote;
    bool blank = false;
    for (const QChar c : text) {
        if (quote.isNull() && c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += u' ';
        blank = false;
        if (quote.isNull() && (c == u'\'' || c == u'"'))
            quote = c;
        else if (c == quote)
            quote = QChar();
        out += c;
    }
    return out;
}

// The first item of that name, or nullptr. The pointer leads into `items` and holds only while
// that list lives unchanged.
template <typename T> const T *byName(const QList<T> &items, const QString &name)
{
    for (const T &item : items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

// Builds the shape from sqlite_master, with one more read per table for its columns. The collation
// of a column stays empty here: a COLLATE clause is part of the table's definition text, which is
// compared as well.
CatalogueShape sqliteShape(const CatalogueQuery &query)
{
    CatalogueShape shape;
    // Indexes the engine makes by itself for a key or UNIQUE have no sql and are left out; the
    // table's definition already tells of them.
    const QList<QVariantList> objects =
        query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT "
                             "LIKE 'sqlite%' ORDER BY name"),
              {});
    for (const QVariantList &o : objects) {
        const QString type = o.value(0).toString();
        const QString name = o.value(1).toString();
        const QString table = o.value(2).toString();
        // Tested on the owning table, so the indexes and triggers of a bookkeeping table are
        // passed over with it.
        if (bookkeeping(table))
            continue;
        const QString definition = oneLine(o.value(3).toString());
        if (type == QLatin1String("index")) {
            shape.indexes << ObjectShape{name, table, definition};
        } else if (type == QLatin1String("trigger")) {
            shape.triggers << ObjectShape{name, table, definition};
        } else if (type == QLatin1String("table")) {
            TableShape t{name, {}, definition};
            const QList<QVariantList> columns = query(
                QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)"), {name});
            // pk is the column's place in the primary key, counted from 1, and 0 outside it. The
            // key columns are counted before any column is built, because an INTEGER column is the
            // row number only when it is the whole key: with a key of (A, B) neither is an
            // identity.
            int keyColumns = 0;
            for (const QVariantList &c : columns)
                keyColumns += c.value(4).toInt() > 0;
            for (const QVariantList &c : columns) {
                ColumnShape column;
                column.name = c.value(0).toString();
                column.type = c.value(1).toString().trimmed().toUpper();
                column.notNull = c.value(2).toInt() != 0;
                column.defaultValue = c.value(3).isNull() ? QString() : c.value(3).toString().trimmed();
                // the one INTEGER key column is the engine's row number: the identity
                column.identity = keyColumns == 1 && c.value(4).toInt() > 0 && column.type == QLatin1String("INTEGER");
                t.columns << column;
            }
            shape.tables << t;
        }
    }
    return shape;
}

// Reads the tables first and then hangs columns and constraints on them by name, so the order of
// the queries matters. The ORDER BY clauses matter too: columns must arrive in their declared
// order, which is compared, and constraints in a fixed order, as they are strung together into one
// definition text.
CatalogueShape postgresShape(const QString &schema, const CatalogueQuery &query)
{
    CatalogueShape shape;
    // the catalogue's own name left out of the definitions the server writes
    const QString qualifier = schema.toLower() + u'.';
    // QString::remove changes the string it is called on, hence the copy. For the schema "shop",
    // "ON shop.item" becomes "ON item", which lets two schemas compare equal.
    const auto unqualified = [&](const QString &text) { return oneLine(QString(text).remove(qualifier)); };
    const QVariantList in{schema.toLower()};
    for (const QVariantList &t :
         query(QStringLiteral("SELECT c.relname, coalesce(array_to_string(c.reloptions, ','), '') FROM pg_class c JOIN "
                              "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relkind = 'r' "
                              "ORDER BY c.relname"),
               in))
        shape.tables << TableShape{t.value(0).toString(), {}, QStringLiteral("WITH (%1)").arg(t.value(1).toString())};
    // Gives a pointer into shape.tables for the loops below to write through; no table may be
    // appended once they run, as that could move the list's items.
    const auto tableNamed = [&](const QString &name) -> TableShape * {
        for (TableShape &t : shape.tables)
            if (t.name == name)
                return &t;
        return nullptr;
    };
    for (const QVariantList &c : query(
             QStringLiteral("SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), coalesce(k.collname, "
                            "''), a.attnotnull, a.attidentity::text, coalesce(pg_get_expr(d.adbin, d.adrelid), '') "
                            "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = "
                            "c.relnamespace LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                            "LEFT JOIN pg_collation k ON k.oid = a.attcollation WHERE n.nspname = $1 AND c.relkind = "
                            "'r' AND a.attnum > 0 AND NOT a.attisdropped ORDER BY c.relname, a.attnum"),
             in)) {
        TableShape *t = tableNamed(c.value(0).toString());
        if (!t)
            continue;
        ColumnShape column;
        column.name = c.value(1).toString();
        column.type = c.value(2).toString();
        column.collation = c.value(3).toString();
        // Accepts the spellings a boolean may arrive in: "t", "true" or "1".
        const QString notNull = c.value(4).toString();
        column.notNull = notNull == QLatin1String("t") || notNull == QLatin1String("true") || notNull == u'1';
        column.identity = !c.value(5).toString().trimmed().isEmpty();
        column.defaultValue = unqualified(c.value(6).toString());
        t->columns << column;
    }
    // Appends to the storage options, giving for instance "WITH () CONSTRAINT item_pkey PRIMARY
    // KEY (id)" for a table without options.
    for (const QVariantList &k :
         query(QStringLiteral("SELECT c.relname, o.conname, pg_get_constraintdef(o.oid) FROM pg_constraint o JOIN "
                              "pg_class c ON c.oid = o.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                              "n.nspname = $1 ORDER BY c.relname, o.conname"),
               in))
        if (TableShape *t = tableNamed(k.value(0).toString()))
            t->definition +=
                QStringLiteral(" CONSTRAINT %1 %2").arg(k.value(1).toString(), unqualified(k.value(2).toString()));
    // indexes a constraint keeps (the primary key) belong to the table's constraints
    for (const QVariantList &i : query(
             QStringLiteral("SELECT i.relname, t.relname, pg_get_indexdef(i.oid) FROM pg_index x JOIN pg_class i ON "
                            "i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid JOIN pg_namespace n ON n.oid = "
                            "t.relnamespace WHERE n.nspname = $1 AND NOT EXISTS (SELECT 1 FROM pg_constraint o WHERE "
                            "o.conindid = i.oid) ORDER BY i.relname"),
             in))
        shape.indexes << ObjectShape{i.value(0).toString(), i.value(1).toString(), unqualified(i.value(2).toString())};
    // Internal triggers, such as those the server makes to enforce foreign keys, are left out;
    // their constraints are compared with the table.
    for (const QVariantList &g :
         query(QStringLiteral("SELECT g.tgname, c.relname, pg_get_triggerdef(g.oid) FROM pg_trigger g JOIN pg_class c "
                              "ON c.oid = g.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = $1 "
                              "AND NOT g.tgisinternal ORDER BY g.tgname"),
               in))
        shape.triggers << ObjectShape{g.value(0).toString(), g.value(1).toString(), unqualified(g.value(2).toString())};
    return shape;
}

// Compares the objects of one kind, `kind` being the word used in the lines. Definitions must
// match to the letter, names and tables only case aside. Without `everyTable` a surplus object is
// still reported when it sits on a table the expected shape has; only those on unknown tables are
// passed over.
void objectDifferences(QStringList &out, const QString &kind, const QList<ObjectShape> &actual,
                       const QList<ObjectShape> &expected, const CatalogueShape &expectedShape, bool everyTable)
{
    for (const ObjectShape &e : expected) {
        const ObjectShape *a = byName(actual, e.name);
        if (!a)
            out << QStringLiteral("%1 %2 of %3: missing").arg(kind, e.name, e.table);
        else if (a->table.compare(e.table, Qt::CaseInsensitive) != 0 || a->definition != e.definition)
            out << QStringLiteral("%1 %2: \"%3\" where a fresh catalogue has \"%4\"")
                       .arg(kind, e.name, a->definition, e.definition);
    }
    for (const ObjectShape &a : actual)
        if (!byName(expected, a.name) && (everyTable || expectedShape.table(a.table)))
            out << QStringLiteral("%1 %2 of %3: more than a fresh catalogue has").arg(kind, a.name, a.table);
}

} // namespace

// The name comes first, followed by one space: changedColumns in CatalogueUpgrade.cpp cuts off
// exactly that much to show the rest alone.
QString ColumnShape::describe() const
{
    QStringList parts{name, type};
    if (!collation.isEmpty())
        parts << QStringLiteral("COLLATE ") + collation;
    if (identity)
        parts << QStringLiteral("IDENTITY");
    if (notNull)
        parts << QStringLiteral("NOT NULL");
    if (!defaultValue.isEmpty())
        parts << QStringLiteral("DEFAULT ") + defaultValue;
    return parts.join(u' ');
}

const ColumnShape *TableShape::column(const QString &named) const
{
    return byName(columns, named);
}

const TableShape *CatalogueShape::table(const QString &named) const
{
    return byName(tables, named);
}

const ObjectShape *CatalogueShape::index(const QString &named) const
{
    return byName(indexes, named);
}

const ObjectShape *CatalogueShape::trigger(const QString &named) const
{
    return byName(triggers, named);
}

CatalogueShape catalogueShape(EngineKind engine, const QString &schema, const CatalogueQuery &query)
{
    return engine == EngineKind::SQLite ? sqliteShape(query) : postgresShape(schema, query);
}

// The function returned keeps a reference to the session, so it must not outlive it.
CatalogueQuery sessionQuery(Session &session)
{
    return [&session](const QString &sql, const QVariantList &params) {
        const QueryResult r = session.executeNative(sql, params);
        QList<QVariantList> rows;
        // The cells come as one flat list, row after row: with 3 columns, row 2 is cells 6 to 8.
        const qsizetype width = r.columns.size();
        for (int i = 0; i < r.rowCount; ++i)
            rows << QVariantList(r.cells.begin() + i * width, r.cells.begin() + (i + 1) * width);
        return rows;
    };
}

CatalogueShape catalogueShape(Session &session)
{
    return catalogueShape(session.engine(), session.catalogue(), sessionQuery(session));
}

QStringList shapeDifferences(const CatalogueShape &actual, const CatalogueShape &expected, bool everyTable)
{
    QStringList out;
    for (const TableShape &e : expected.tables) {
        const TableShape *a = actual.table(e.name);
        if (!a) {
            out << QStringLiteral("table %1: missing").arg(e.name);
            continue;
        }
        // Each column gives at most one line here: missing, else different, else out of place. One
        // surplus column in the middle also moves those behind it: live (ID, NOTE, NAME) against
        // fresh (ID, NAME) reports NAME in place 3 instead of 2, and the next loop reports NOTE.
        for (qsizetype i = 0; i < e.columns.size(); ++i) {
            const ColumnShape *c = a->column(e.columns[i].name);
            if (!c)
                out << QStringLiteral("table %1: column %2 missing").arg(e.name, e.columns[i].describe());
            else if (!(*c == e.columns[i]))
                out << QStringLiteral("table %1: column %2 where a fresh catalogue has %3")
                           .arg(e.name, c->describe(), e.columns[i].describe());
            else if (a->columns.indexOf(*c) != i)
                out << QStringLiteral("table %1: column %2 in place %3 where a fresh catalogue has it in place %4")
                           .arg(e.name, c->name)
                           .arg(a->columns.indexOf(*c) + 1)
                           .arg(i + 1);
        }
        for (const ColumnShape &c : a->columns)
            if (!e.column(c.name))
                out << QStringLiteral("table %1: column %2 more than a fresh catalogue has").arg(e.name, c.describe());
        // On the embedded engine this is the whole CREATE text, so a table can differ here
        // although its columns all match.
        if (a->definition != e.definition)
            out << QStringLiteral("table %1: \"%2\" where a fresh catalogue has \"%3\"")
                       .arg(e.name, a->definition, e.definition);
    }
    if (everyTable)
        for (const TableShape &a : actual.tables)
            if (!expected.table(a.name))
                out << QStringLiteral("table %1: more than a fresh catalogue has").arg(a.name);
    objectDifferences(out, QStringLiteral("index"), actual.indexes, expected.indexes, expected, everyTable);
    objectDifferences(out, QStringLiteral("trigger"), actual.triggers, expected.triggers, expected, everyTable);
    return out;
}

} // namespace db
