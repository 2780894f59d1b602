// The server engine's upgrade of a catalogue's schema (CatalogueUpgrade.h): one transaction
// of the session, which the server's tables, indexes and triggers take part in.
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueUpgradeSteps.h"
#include "platform/db/CatalogueVersion.h"
#include "platform/db/DbError.h"

namespace db::upgrade
{

namespace
{

QList<QVariantList> rowsOf(Session &session, const QString &sql, const QVariantList &params = {})
{
    return sessionQuery(session)(sql, params);
}

// Doubles each quote inside the name, so a"b becomes "a""b" and stays one identifier. Quoting also
// keeps the name's case, which the server would otherwise fold to lower case.
QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The statements of the upgrade wait for a table the server's maintenance holds a moment
// (the program's own lock time-out refuses at once); set again after each table made, whose
// own wait gives the program's back.
void waitForTables(Session &session)
{
    session.executeNative(QStringLiteral("SET LOCAL lock_timeout = '60s'"));
}

QString collationClause(const ColumnShape &c)
{
    if (c.collation.isEmpty())
        return {};
    if (c.collation == QLatin1String("default") || c.collation == QLatin1String("C") ||
        c.collation == QLatin1String("POSIX"))
        return QStringLiteral(" COLLATE pg_catalog.%1").arg(quoted(c.collation));
    return QStringLiteral(" COLLATE public.%1").arg(quoted(c.collation));
}

// "WITH (a=b,c=d)" of a table's definition, and its constraints after it.
QString optionsOf(const TableShape &t)
{
    // Position 6 is the first character after "WITH (". For "WITH (a=b,c=d)" the bracket closes at
    // 13, so 7 characters are taken: "a=b,c=d". "WITH ()" gives an empty text.
    const qsizetype close = t.definition.indexOf(u')');
    return t.definition.mid(6, close - 6);
}
QString constraintsOf(const TableShape &t)
{
    return t.definition.mid(t.definition.indexOf(u')') + 1);
}

// The server adds a column only at the end: a table whose columns are a first part of the
// fresh one's, in its order, with the same identities and constraints, is altered in place.
bool alterable(const TableShape &live, const TableShape &fresh)
{
    // Types, defaults and Null rules may differ here, since alter() brings those over column by
    // column, and storage options are left to setOptions(). A live table with more columns than
    // the fresh one goes to rebuild().
    if (live.columns.size() > fresh.columns.size() || constraintsOf(live) != constraintsOf(fresh))
        return false;
    for (qsizetype i = 0; i < fresh.columns.size(); ++i) {
        if (i >= live.columns.size()) {
            if (fresh.columns[i].identity)
                return false;
            continue;
        }
        if (live.columns[i].name != fresh.columns[i].name || live.columns[i].identity != fresh.columns[i].identity)
            return false;
    }
    return true;
}

void setOptions(Session &session, const TableShape &live, const TableShape &fresh)
{
    const QStringList want = optionsOf(fresh).split(u',', Qt::SkipEmptyParts);
    const QStringList have = optionsOf(live).split(u',', Qt::SkipEmptyParts);
    if (want == have)
        return;
    QStringList reset;
    // RESET takes option names without values: "a=b" gives "a". Resetting all the old ones first
    // returns those the fresh table lacks to the server's default.
    for (const QString &option : have)
        reset << option.section(u'=', 0, 0);
    if (!reset.isEmpty())
        session.executeNative(
            QStringLiteral("ALTER TABLE %1 RESET (%2)").arg(quoted(fresh.name), reset.join(QStringLiteral(", "))));
    if (!want.isEmpty())
        session.executeNative(
            QStringLiteral("ALTER TABLE %1 SET (%2)").arg(quoted(fresh.name), want.join(QStringLiteral(", "))));
}

void alter(Session &session, const CatalogueQuery &query, const TableShape &live, const TableShape &fresh, Plan &plan)
{
    const QString table = quoted(fresh.name);
    QStringList notes;
    for (qsizetype i = 0; i < fresh.columns.size(); ++i) {
        const ColumnShape &c = fresh.columns[i];
        const QString column = quoted(c.name);
        // Columns past the live ones are new. The server gives existing rows the default; a NOT
        // NULL column without one is refused when the table holds rows.
        if (i >= live.columns.size()) {
            session.executeNative(
                QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3%4%5%6")
                    .arg(table, column, c.type, collationClause(c),
                         c.defaultValue.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + c.defaultValue,
                         c.notNull ? QStringLiteral(" NOT NULL") : QString()));
            continue;
        }
        const ColumnShape &l = live.columns[i];
        if (l == c)
            continue;
        if (l.type != c.type || l.collation != c.collation) {
            const ValueCopy copy = valueCopy(EngineKind::PostgreSQL, l, c, column);
            if (const QString unfit = unfitValues(query, table, column, copy.unfit, c); !unfit.isEmpty())
                notes << QStringLiteral("%1.%2: %3").arg(fresh.name, c.name, unfit);
            // The server converts a column's default along with its type and fails where it has no
            // cast for it, so the old default goes first; the step after this branch sets the
            // fresh one.
            if (!l.defaultValue.isEmpty())
                session.executeNative(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT").arg(table, column));
            // the Nulls a NOT NULL column fills come below, with their own note
            ColumnShape nullable = c;
            nullable.notNull = false;
            session.executeNative(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3%4 USING %5")
                                      .arg(table, column, c.type, collationClause(c),
                                           valueCopy(EngineKind::PostgreSQL, l, nullable, column).expression));
        }
        // A changed type or collation counts too, even with equal defaults, because the branch
        // above has dropped the default.
        if (l.defaultValue != c.defaultValue || l.type != c.type || l.collation != c.collation)
            session.executeNative(c.defaultValue.isEmpty()
                                      ? QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT").arg(table, column)
                                      : QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3")
                                            .arg(table, column, c.defaultValue));
        if (c.notNull && !l.notNull) {
            // SET NOT NULL fails while a Null is left, so Nulls are filled first. Without a
            // default nothing fills them, and a Null found then ends the whole upgrade in its
            // rollback.
            if (!c.defaultValue.isEmpty()) {
                const QueryResult filled = session.executeNative(
                    QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(table, column, c.defaultValue));
                if (filled.affected > 0)
                    notes << QStringLiteral("%1.%2: %3 Nulls became %4")
                                 .arg(fresh.name, c.name)
                                 .arg(filled.affected)
                                 .arg(c.defaultValue);
            }
            session.executeNative(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL").arg(table, column));
        } else if (!c.notNull && l.notNull) {
            session.executeNative(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP NOT NULL").arg(table, column));
        }
    }
    setOptions(session, live, fresh);
    tellTableChange(plan,
                    optionsOf(live) != optionsOf(fresh)
                        ? QStringLiteral("altered; storage options: ") + optionsOf(fresh)
                        : QStringLiteral("altered"),
                    live, fresh, notes);
}

// The identity counter of `table`'s identity column: its last number and whether it was given.
QVariantList identityCounter(Session &session, const QString &table, const QString &column)
{
    // The function parses its first argument as an SQL identifier but takes the second literally,
    // so the caller passes the table quoted and the column as it is.
    const QList<QVariantList> sequence =
        rowsOf(session, QStringLiteral("SELECT pg_get_serial_sequence($1, $2)"), {table, column});
    const QString name = sequence.value(0).value(0).toString();
    if (name.isEmpty())
        return {};
    return rowsOf(session, QStringLiteral("SELECT last_value, is_called FROM %1").arg(name)).value(0);
}

// Sets the rows aside in a temporary table, drops the table, makes it from the fresh definition
// and copies the rows back. The identity counter and the copy's expressions are worked out before
// the drop, while the old table is still there. The old table's indexes and triggers go with it;
// upgradePostgres() reads the shape again afterwards and has bringObjects() make them.
void rebuild(Session &session, const CatalogueQuery &query, const TableShape &live, const TableShape &fresh, Plan &plan)
{
    refuseDroppedColumns(plan, live, fresh);
    const QString table = quoted(fresh.name);
    // The prefix keeps the two tables apart: a temporary table of the same name would hide the
    // real one from unqualified statements.
    const QString kept = quoted(QStringLiteral("zkeep_") + fresh.name);
    QString identity;
    QVariantList counter;
    for (const ColumnShape &c : live.columns)
        if (c.identity)
            counter = identityCounter(session, table, c.name);
    for (const ColumnShape &c : fresh.columns)
        if (c.identity)
            identity = c.name;
    const RowsCopy copy = rowsCopy(EngineKind::PostgreSQL, query, table, live, fresh, quoted);
    session.executeNative(QStringLiteral("CREATE TEMP TABLE %1 ON COMMIT DROP AS SELECT * FROM %2").arg(kept, table));
    // Without CASCADE the drop fails when another object, such as a foreign key or a view, depends
    // on the table.
    session.executeNative(QStringLiteral("DROP TABLE %1").arg(table));
    createFromDefinition(session, plan.definitionOf(fresh.name));
    waitForTables(session);
    const QueryResult copied = session.executeNative(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
            .arg(table, copy.targets.join(QStringLiteral(", ")), copy.sources.join(QStringLiteral(", ")), kept));
    // a number once given is never given again
    if (!identity.isEmpty()) {
        const qlonglong highest =
            rowsOf(session, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(quoted(identity), table))
                .value(0)
                .value(0)
                .toLongLong();
        // A false is_called means the counter's value has not been given yet, so it counts as 0;
        // so does a live table that had no identity column.
        const qlonglong last = counter.value(1).toBool() ? counter.value(0).toLongLong() : 0;
        // With 40 as the highest number kept and 57 as the last one given, the counter is set to
        // 57 and goes on after it. For 0, an empty table never numbered, setval is skipped, as a
        // sequence starting at 1 refuses 0.
        if (std::max(highest, last) > 0)
            rowsOf(session, QStringLiteral("SELECT setval(pg_get_serial_sequence($1, $2), $3)"),
                   {table, identity, std::max(highest, last)});
    }
    session.executeNative(QStringLiteral("DROP TABLE %1").arg(kept));
    tellTableChange(plan, QStringLiteral("rebuilt, its %1 rows kept").arg(copied.affected), live, fresh, copy.notes);
}

void bringObjects(Session &session, const QString &kind, const QList<ObjectShape> &live,
                  const QList<ObjectShape> &fresh, const CatalogueShape &freshShape, Plan &plan)
{
    const auto find = [](const QList<ObjectShape> &in, const QString &name) -> const ObjectShape * {
        for (const ObjectShape &o : in)
            if (o.name == name)
                return &o;
        return nullptr;
    };
    // Drops come before creations, so that a changed object's name is free when its new definition
    // runs. An object the fresh catalogue lacks is dropped only if its table is in the fresh
    // catalogue; one on a table unknown to it stays.
    for (const ObjectShape &a : live) {
        const ObjectShape *f = find(fresh, a.name);
        if ((f && *f == a) || (!f && !freshShape.table(a.table)))
            continue;
        session.executeNative(kind == QLatin1String("index")
                                  ? QStringLiteral("DROP INDEX %1").arg(quoted(a.name))
                                  : QStringLiteral("DROP TRIGGER %1 ON %2").arg(quoted(a.name), quoted(a.table)));
    }
    for (const ObjectShape &f : fresh) {
        const ObjectShape *a = find(live, f.name);
        if (a && *a == f)
            continue;
        session.executeNative(f.definition);
        plan.tell(QStringLiteral("%1 %2 of %3 %4")
                      .arg(kind, f.name, f.table, a ? QStringLiteral("made again") : QStringLiteral("created")));
    }
}

} // namespace

// Runs the whole upgrade in one transaction: tables first, then the step, then indexes and
// triggers, and last the check and the version number. The server's schema changes are
// transactional, so a failure on the way takes back the tables as well as the rows.
void upgradePostgres(Session &session, Plan &plan)
{
    const CatalogueQuery query = sessionQuery(session);
    session.begin();
    try {
        waitForTables(session);
        CatalogueShape live = catalogueShape(session);
        tellDropped(plan, live);
        for (const TableShape &fresh : std::as_const(plan.fresh.tables)) {
            // Points into `live`, which therefore must not be read anew until the loop is over.
            const TableShape *table = live.table(fresh.name);
            if (!table) {
                createFromDefinition(session, plan.definitionOf(fresh.name));
                waitForTables(session);
                plan.tell(QStringLiteral("table %1 created").arg(fresh.name));
            } else if (!(*table == fresh)) {
                if (alterable(*table, fresh))
                    alter(session, query, *table, fresh, plan);
                else
                    rebuild(session, query, *table, fresh, plan);
            }
        }
        // Read again because rebuilt tables have lost their indexes and triggers, and new ones
        // have only what their definition makes. It is read before the step, so what the step does
        // to indexes or triggers does not show in it.
        live = catalogueShape(session);
        runStepBeforeIndexes(plan, query);
        bringObjects(session, QStringLiteral("index"), live.indexes, plan.fresh.indexes, plan.fresh, plan);
        bringObjects(session, QStringLiteral("trigger"), live.triggers, plan.fresh.triggers, plan.fresh, plan);
        verifyAgainstFresh(plan, catalogueShape(session));
        // Recorded in the same transaction as the changes, after the check, so the stored version
        // and the schema move together.
        setCatalogueVersion(session, plan.version);
        session.commit();
    } catch (...) {
        session.rollback();
        throw;
    }
}

} // namespace db::upgrade
