/*
 * Runs upkeep over a whole catalogue, with one branch per engine. The embedded branch works on the
 * stored file, once it is known to exist; the server branch takes the lower-cased catalogue name
 * as a schema and walks its tables one by one. Damage and busy tables come back as return values,
 * while other failures are thrown. The identity functions go through a Session instead of the
 * administrative connections, because they need the declared columns.
 */
#include "platform/db/CatalogueMaintenance.h"

#include "platform/db/CatalogueConnections.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgAdminConnection.h"
#include "platform/db/SqliteFile.h"

#include <QFile>
#include <QFileInfo>

namespace db
{

namespace
{

const QString adminSource = QStringLiteral("Zavro Data Layer");

// The result is compared with stored names and put between quotes, where the server no longer
// folds case, so it must already be lower case: "CONTAB002" gives "contab002".
QString schemaOf(const SessionTarget &target)
{
    return target.catalogue.toLower();
}

void requireFile(const SessionTarget &target, const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("Cannot open database \"%1\": file \"%2\" not found.")
                              .arg(target.catalogue, target.storedFile),
                          adminSource, QStringLiteral("08001"));
}

// The schema's tables as the server stores their names.
QStringList postgresTables(PgAdminConnection &server, const QString &schema)
{
    QStringList out;
    // The list is complete before the caller starts on the first table, so the connection is free
    // for the statements run on each one.
    for (const QVariantList &row : server.query(
             QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = $1 ORDER BY tablename"), {schema}))
        out << row.value(0).toString();
    return out;
}

QString qualified(const QString &schema, const QString &table)
{
    return quotedPostgresName(schema) + u'.' + quotedPostgresName(table);
}

} // namespace

QStringList catalogueDamage(const SessionTarget &target)
{
    if (target.engine == EngineKind::SQLite) {
        const QString file = hostPath(target.storedFile);
        requireFile(target, file);
        try {
            // read only: the check writes nothing, not even a checkpoint of the write-ahead log
            SqliteFile catalogue(file, target.storedFile, SqliteFile::Mode::ReadOnly);
            return catalogue.integrityProblems();
        } catch (const DbException &e) {
            // Damage can already show when the file is opened or while the check runs. It is then
            // the finding itself, so the caller gets it as a line and not as an exception.
            if (e.number() == adErrDamagedCatalogue)
                return {e.error().description};
            throw;
        }
    }
    PgAdminConnection server(target.dataSource, target.login);
    const QString schema = schemaOf(target);
    // A missing schema would otherwise list no tables and pass for an undamaged catalogue.
    if (server.query(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = $1"), {schema}).isEmpty())
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("Cannot open database \"%1\": it does not exist.").arg(target.catalogue),
                          adminSource, QStringLiteral("08001"));
    // every value of every row is read, the long ones from their own storage too
    QStringList problems;
    server.exec(QStringLiteral("BEGIN READ ONLY"));
    for (const QString &table : postgresTables(server, schema)) {
        try {
            // An error inside a PostgreSQL transaction makes it refuse further statements. The
            // savepoint confines the error to one table, so the next one can still be read after
            // the rollback to it.
            server.exec(QStringLiteral("SAVEPOINT zcheck"));
            // Turning the whole row into text makes the server fetch the long values, which a
            // plain count of rows would leave unread. The sum itself is not used.
            server.query(QStringLiteral("SELECT sum(length(t::text)) FROM %1 t").arg(qualified(schema, table)));
            server.exec(QStringLiteral("RELEASE SAVEPOINT zcheck"));
        } catch (const DbException &e) {
            if (e.number() == adErrGeneralFailure)
                throw; // the server went away: no finding about the catalogue
            problems << table + QStringLiteral(": ") + e.error().description;
            server.exec(QStringLiteral("ROLLBACK TO SAVEPOINT zcheck"));
            // Each table adds one line at most, since its query stops at the first error.
            if (problems.size() >= 20)
                break;
        }
    }
    server.exec(QStringLiteral("ROLLBACK"));
    return problems;
}

QString compactCatalogue(const SessionTarget &target)
{
    if (target.engine == EngineKind::SQLite) {
        const QString file = hostPath(target.storedFile);
        requireFile(target, file);
        std::optional<LockHolder> holder;
        // The busy catalogue is reported by name before the file is opened for writing; the holder
        // found is not passed on.
        if (lockLayerTransactionOpen(target, holder))
            return target.catalogue;
        SqliteFile catalogue(file, target.storedFile, SqliteFile::Mode::ReadWrite);
        try {
            catalogue.exec(QStringLiteral("VACUUM"));
        } catch (const DbException &e) {
            // A time-out means that another connection kept the file busy, so it is reported like
            // an open transaction and not as an error.
            if (e.number() == adErrTimeout)
                return target.catalogue;
            throw;
        }
        // the rewritten pages go from the write-ahead log into the file, which shrinks
        catalogue.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return {};
    }
    PgAdminConnection server(target.dataSource, target.login);
    const QString schema = schemaOf(target);
    // a table another connection holds is not waited for beyond a moment
    server.exec(QStringLiteral("SET lock_timeout = '2s'"));
    for (const QString &table : postgresTables(server, schema)) {
        try {
            // VACUUM cannot run inside a transaction block, so each table is a separate statement
            // and keeps its result. With tables a, b and c and a lock on b, a is compacted, "b" is
            // returned and c is not reached.
            server.exec(QStringLiteral("VACUUM (FULL, ANALYZE) %1").arg(qualified(schema, table)));
        } catch (const DbException &e) {
            if (e.error().nativeError == nativeLockConflict)
                return table;
            throw;
        }
    }
    return {};
}

qint64 nextIdentity(Session &session, const QString &table)
{
    QString column;
    for (const ColumnDeclaration &c : session.columnDeclarations(table))
        if (c.identity)
            column = c.name;
    if (column.isEmpty())
        throw DbException(adErrStatement, QStringLiteral("The table '%1' has no identity column.").arg(table),
                          adminSource, QStringLiteral("42000"));
    if (session.engine() == EngineKind::SQLite) {
        // SQLite numbers from the higher of its stored counter and the highest value present. A
        // counter of 7 with a highest row of 5 gives 8; no counter and no rows give 1. Each
        // coalesce is needed because the two-argument max yields null as soon as one side is null.
        const QueryResult r = session.executeNative(
            QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE), 0), "
                           "coalesce((SELECT max(%1) FROM %2), 0)) + 1")
                .arg(session.quoteIdentifier(column), session.quoteIdentifier(table)),
            {table});
        return r.cells.value(0).toLongLong();
    }
    // pg_get_serial_sequence parses its first argument as an identifier, hence the quotes, but
    // takes the second literally, hence a lower-cased column without quotes.
    const QueryResult sequence = session.executeNative(
        QStringLiteral("SELECT pg_get_serial_sequence($1, $2)"),
        {quotedPostgresName(session.catalogue().toLower()) + u'.' + quotedPostgresName(table.toLower()),
         column.toLower()});
    // the server's own name of the sequence, quoted by the server
    const QueryResult state = session.executeNative(
        QStringLiteral("SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM ") +
        sequence.cells.value(0).toString());
    return state.cells.value(0).toLongLong();
}

// Goes through the tables and sets the counter of those with an identity column. Tables without
// one, and in EmptyTables mode those with rows, are left alone and not listed in the result.
QStringList reseedIdentities(const SessionTarget &target, IdentityReseed mode)
{
    if (mode == IdentityReseed::None)
        return {};
    // a session of its own, closed with the work
    const std::shared_ptr<Session> session = openSession(target);
    QStringList done;
    for (const CatalogueTable &t : session->tableNames()) {
        QString column;
        for (const ColumnDeclaration &c : session->columnDeclarations(t.engineName))
            if (c.identity)
                column = c.name;
        if (column.isEmpty())
            continue;
        const QueryResult r =
            session->executeNative(QStringLiteral("SELECT count(*), max(%1) FROM %2")
                                       .arg(session->quoteIdentifier(column), session->quoteIdentifier(t.engineName)));
        const qint64 rows = r.cells.value(0).toLongLong();
        // On an empty table max is null, which converts to 0.
        const qint64 highest = r.cells.value(1).toLongLong();
        if (mode == IdentityReseed::EmptyTables && rows > 0)
            continue;
        // the last identity given: the next row takes the one after it
        const qint64 last = mode == IdentityReseed::AllTables && rows > 0 && highest > 0 ? highest : 0;
        if (session->engine() == EngineKind::SQLite) {
            const QueryResult set = session->executeNative(
                QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ? COLLATE NOCASE"), {last, t.name});
            // SQLite adds a table's row to sqlite_sequence only at its first insert. A missing row
            // already counts as 0, so one is added only for a higher value; updating first avoids
            // a second row for the same table.
            if (set.affected == 0 && last > 0)
                session->executeNative(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                                       {t.name, last});
        } else {
            // The last argument says whether the value was already given out. A highest identity
            // of 57 is set as (57, true) and the next row takes 58; an empty table is set as (1,
            // false) and takes 1, since 0 lies below a sequence's default minimum.
            session->executeNative(
                QStringLiteral("SELECT setval(pg_get_serial_sequence($1, $2), $3, $4)"),
                {quotedPostgresName(target.catalogue.toLower()) + u'.' + quotedPostgresName(t.engineName),
                 column.toLower(), last > 0 ? last : 1, last > 0});
        }
        done << t.name;
    }
    return done;
}

bool catalogueReadOnly(const SessionTarget &target)
{
    if (target.engine == EngineKind::SQLite) {
        const QString file = hostPath(target.storedFile);
        requireFile(target, file);
        return !QFileInfo(file).isWritable();
    }
    PgAdminConnection server(target.dataSource, target.login);
    const QList<QVariantList> r = server.query(
        QStringLiteral("SELECT pg_is_in_recovery() OR current_setting('default_transaction_read_only') = 'on'"));
    // The boolean is compared in the server's text form, "t".
    return r.value(0).value(0).toString() == QLatin1String("t");
}

bool makeCatalogueWritable(const SessionTarget &target)
{
    if (!catalogueReadOnly(target))
        return true;
    if (target.engine == EngineKind::SQLite) {
        QFile file(hostPath(target.storedFile));
        // Adds the owner's write permission to those already set. Its success is not looked at
        // here, because the check at the end decides the result.
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    } else {
        PgAdminConnection server(target.dataSource, target.login);
        // The setting belongs to the whole database, so it also applies to the other schemas in
        // it.
        const QString database = server.query(QStringLiteral("SELECT current_database()")).value(0).value(0).toString();
        // a standby server stays read-only: only the database's own setting can be changed
        if (server.query(QStringLiteral("SELECT pg_is_in_recovery()")).value(0).value(0).toString() !=
            QLatin1String("t"))
            server.exec(QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = off")
                            .arg(quotedPostgresName(database)));
    }
    // A database default is taken up when a session starts, so this check relies on
    // catalogueReadOnly opening a connection of its own.
    return !catalogueReadOnly(target);
}

} // namespace db
