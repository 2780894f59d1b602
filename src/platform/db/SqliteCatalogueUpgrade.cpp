// The embedded engine's upgrade of a catalogue file (CatalogueUpgrade.h): one write transaction
// of the file, outside the lock layer (the upgrade runs while no other connection uses it).
#include "platform/db/CatalogueUpgradeSteps.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/SqliteFile.h"

#include <sqlite3.h>

namespace db::upgrade
{

namespace
{

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The engine's row-number counter of a table with an identity (AUTOINCREMENT): never lower
// after the rebuild than before, so that a number once given is never given again.
void keepRowNumberCounter(SqliteFile &file, const QString &from, const QString &to)
{
    if (file.rows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'")).isEmpty())
        return;
    const QList<QVariantList> old =
        file.rows(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"), {from});
    if (old.isEmpty())
        return;
    const qlonglong seq = old.first().value(0).toLongLong();
    if (file.rows(QStringLiteral("SELECT 1 FROM sqlite_sequence WHERE name = ?1"), {to}).isEmpty())
        file.rows(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"), {to, seq});
    else
        file.rows(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"), {to, seq});
}

void rebuild(SqliteFile &file, const CatalogueQuery &query, const TableShape &live, const TableShape &fresh, Plan &plan)
{
    refuseDroppedColumns(plan, live, fresh);
    const QString old = live.name + QStringLiteral("_zold");
    file.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(live.name), quoted(old)));
    file.exec(fresh.definition);
    RowsCopy copy = rowsCopy(EngineKind::SQLite, query, quoted(old), live, fresh, quoted);
    const ColumnShape *identity = nullptr;
    for (const ColumnShape &c : fresh.columns)
        if (c.identity)
            identity = &c;
    if (identity && !live.column(identity->name)) {
        // an identity the table did not have takes the rows' own numbers
        copy.targets << quoted(identity->name);
        copy.sources << QStringLiteral("rowid");
    } else if (!identity) {
        // rows keep their row numbers, which the lock registry and the undo log name them by
        copy.targets.prepend(QStringLiteral("rowid"));
        copy.sources.prepend(QStringLiteral("rowid"));
    }
    file.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                  .arg(quoted(fresh.name), copy.targets.join(QStringLiteral(", ")),
                       copy.sources.join(QStringLiteral(", ")), quoted(old)));
    const qlonglong rows = sqlite3_changes64(file.handle());
    if (identity)
        keepRowNumberCounter(file, old, fresh.name);
    file.exec(QStringLiteral("DROP TABLE %1").arg(quoted(old)));
    tellTableChange(plan, QStringLiteral("rebuilt, its %1 rows kept").arg(rows), live, fresh, copy.notes);
}

// Indexes or triggers: each made as the fresh catalogue has it, those its tables no longer
// declare dropped.
void bringObjects(SqliteFile &file, const QString &kind, const QList<ObjectShape> &live,
                  const QList<ObjectShape> &fresh, const CatalogueShape &freshShape, Plan &plan)
{
    for (const ObjectShape &a : live) {
        const ObjectShape *f = nullptr;
        for (const ObjectShape &o : fresh)
            if (o.name.compare(a.name, Qt::CaseInsensitive) == 0)
                f = &o;
        if (f && *f == a)
            continue;
        if (!f && !freshShape.table(a.table))
            continue; // a table the definitions do not know keeps its own
        file.exec(QStringLiteral("DROP %1 %2").arg(kind.toUpper(), quoted(a.name)));
    }
    for (const ObjectShape &f : fresh) {
        bool same = false, there = false;
        for (const ObjectShape &a : live)
            if (a.name.compare(f.name, Qt::CaseInsensitive) == 0) {
                there = true;
                same = a == f;
            }
        if (same)
            continue;
        file.exec(f.definition);
        plan.tell(QStringLiteral("%1 %2 of %3 %4")
                      .arg(kind, f.name, f.table, there ? QStringLiteral("made again") : QStringLiteral("created")));
    }
}

} // namespace

void upgradeSqlite(Session &session, Plan &plan)
{
    SqliteFile file(hostPath(session.target().storedFile), plan.catalogue, SqliteFile::Mode::ReadWrite);
    const CatalogueQuery query = [&](const QString &sql, const QVariantList &params) { return file.rows(sql, params); };
    file.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // a transaction of the lock layer still open (its undo rows) would be written back
        // over rows of another layout
        if (!file.rows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'zundo'")).isEmpty() &&
            !file.rows(QStringLiteral("SELECT 1 FROM zundo LIMIT 1")).isEmpty())
            throw DbException(adErrGeneralFailure,
                              QStringLiteral("%1: a transaction of the program is still open on it: close the program "
                                             "on every workstation, then upgrade again. Nothing was changed.")
                                  .arg(plan.catalogue),
                              QStringLiteral("Zavro Data Layer"));
        CatalogueShape live = catalogueShape(EngineKind::SQLite, {}, query);
        tellDropped(plan, live);
        for (const TableShape &fresh : std::as_const(plan.fresh.tables)) {
            const TableShape *table = live.table(fresh.name);
            if (!table) {
                file.exec(fresh.definition);
                plan.tell(QStringLiteral("table %1 created").arg(fresh.name));
            } else if (!(*table == fresh)) {
                rebuild(file, query, *table, fresh, plan);
            }
        }
        live = catalogueShape(EngineKind::SQLite, {}, query);
        runStepBeforeIndexes(plan, query);
        bringObjects(file, QStringLiteral("index"), live.indexes, plan.fresh.indexes, plan.fresh, plan);
        bringObjects(file, QStringLiteral("trigger"), live.triggers, plan.fresh.triggers, plan.fresh, plan);
        verifyAgainstFresh(plan, catalogueShape(EngineKind::SQLite, {}, query));
        file.exec(QStringLiteral("PRAGMA user_version = %1").arg(plan.version));
        file.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(file.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace db::upgrade
