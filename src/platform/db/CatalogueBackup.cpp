#include "platform/db/CatalogueBackup.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueConnections.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgAdminConnection.h"
#include "platform/db/PgClientTools.h"
#include "platform/db/SqliteFile.h"
#include "platform/db/SqliteSession.h"
#include "platform/db/ValueRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace db
{

namespace
{

const QString backupSource = QStringLiteral("Zavro Data Layer");

[[noreturn]] void refuse(const QString &why)
{
    throw DbException(adErrGeneralFailure, why, backupSource, QStringLiteral("08S01"));
}

void requireBackupFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        refuse(QStringLiteral("The backup file \"%1\" does not exist.").arg(QDir::toNativeSeparators(file)));
}

void removeDatabaseFile(const QString &file)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
                                  QStringLiteral(".locks")})
        QFile::remove(file + suffix);
}

// Writes what the system still holds of the file (or folder) to the disk.
void syncToDisk(const QString &path, bool folder)
{
    const int fd = ::open(path.toLocal8Bit().constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        if (!folder) // a folder that cannot be synced still holds the file
            refuse(QStringLiteral("Cannot write the backup file \"%1\" to disk.").arg(path));
        return;
    }
    ::close(fd);
}

// The checked temporary file takes the place of the backup in one step.
void putInPlace(const QString &temporary, const QString &file)
{
    syncToDisk(temporary, false);
    if (::rename(temporary.toLocal8Bit().constData(), file.toLocal8Bit().constData()) != 0)
        refuse(QStringLiteral("Cannot put the backup file \"%1\" in place.").arg(file));
    syncToDisk(QFileInfo(file).absolutePath(), true);
}

// Removes a temporary file when the work that made it ends, whatever way.
struct TemporaryFile {
    QString path;
    bool database = false;
    ~TemporaryFile()
    {
        if (database)
            removeDatabaseFile(path);
        else
            QFile::remove(path);
    }
};

// ---------------------------------------------------------------- embedded engine

// The mark a backup of the catalogue carries in its file's application number.
int backupMark(const QString &catalogue)
{
    quint32 h = 2166136261U;
    for (const char c : (QStringLiteral("ZAVRO:") + catalogue.toUpper()).toUtf8()) {
        h ^= quint8(c);
        h *= 16777619U;
    }
    return int(h & 0x7fffffff) | 1;
}

// Copies every page of `from` into `to` in one step: one read transaction of the source, one
// write transaction of the target, which is left as it was when the copy fails.
void copyPages(SqliteFile &to, SqliteFile &from)
{
    sqlite3_backup *b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b)
        to.fail(sqlite3_errcode(to.handle()));
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        to.fail(rc);
}

void sqliteBackup(const SessionTarget &target, const QString &file)
{
    const QString live = hostPath(target.storedFile);
    if (!QFileInfo(live).isFile())
        refuse(QStringLiteral("Cannot open database \"%1\": file \"%2\" not found.")
                   .arg(target.catalogue, target.storedFile));
    TemporaryFile temporary{file + QStringLiteral(".tmp"), true};
    removeDatabaseFile(temporary.path);
    {
        SqliteFile source(live, target.storedFile, SqliteFile::Mode::ReadOnly);
        SqliteFile copy(temporary.path, temporary.path, SqliteFile::Mode::Create);
        // the file goes to the disk once, when it is whole and checked; the check reads it mapped
        copy.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        copy.exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
        copyPages(copy, source);
        // one file alone, which names the catalogue it is a backup of
        copy.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        copy.exec(QStringLiteral("PRAGMA application_id = %1").arg(backupMark(target.catalogue)));
        // every page and row read back; the comparison of each index with its table is left to
        // the restore's full check, which keeps a backup within twice the engine's own copy
        const QStringList problems = copy.integrityProblems(SqliteFile::Check::Quick);
        if (!problems.isEmpty())
            throw damagedCatalogue(target.storedFile, problems.join(u'\n'));
    }
    putInPlace(temporary.path, file);
}

// Refuses (the lock conflict, naming the holder when it can be told) while a transaction of
// the lock layer is open on the catalogue: its undo log would no longer match the rows.
void refuseWhileInTransaction(const SessionTarget &target)
{
    std::optional<LockHolder> holder;
    if (!lockLayerTransactionOpen(target, holder))
        return;
    DbError e = lockConflict(backupSource).error();
    e.description =
        holder ? QStringLiteral("The database %1 is in use: %2@%3 has a transaction open on it.")
                     .arg(target.catalogue, holder->login, holder->host)
               : QStringLiteral("The database %1 is in use: a transaction is open on it.").arg(target.catalogue);
    throw DbException(e);
}

void sqliteRestore(const SessionTarget &target, const QString &file, const QString &source)
{
    requireBackupFile(file);
    refuseWhileInTransaction(target);
    // the work is done on a copy: the backup file stays as it is
    TemporaryFile work{file + QStringLiteral(".restore.tmp"), true};
    removeDatabaseFile(work.path);
    if (!QFile::copy(file, work.path))
        refuse(QStringLiteral("Cannot read the backup file \"%1\".").arg(QDir::toNativeSeparators(file)));
    {
        SqliteFile copy(work.path, file, SqliteFile::Mode::ReadWrite);
        // the backup's mark names the catalogue; a catalogue always holds the row-version table
        const QStringList mark = copy.column(QStringLiteral("PRAGMA application_id"));
        const QStringList bookkeeping =
            copy.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'zrowversion'"));
        if (mark.value(0).toInt() != backupMark(source) || bookkeeping.isEmpty())
            refuse(QStringLiteral("The file \"%1\" is not a backup of the database %2.")
                       .arg(QDir::toNativeSeparators(file), source));
    }
    {
        // opening the copy as a catalogue undoes the transactions that were open when the
        // backup was taken: none of their connections lives in the copy's lock registry
        SessionTarget copyTarget = target;
        copyTarget.storedFile = work.path;
        copyTarget.catalogue = source;
        SqliteSession undo(copyTarget);
    }
    SqliteFile copy(work.path, file, SqliteFile::Mode::ReadWrite);
    const QStringList problems = copy.integrityProblems();
    if (!problems.isEmpty())
        throw damagedCatalogue(file, problems.join(u'\n'));

    const QString live = hostPath(target.storedFile);
    if (!QFileInfo(live).isFile())
        createCatalogue(target);
    // the program's own idle connections go before the catalogue changes under them
    clearSessionPool();
    SqliteFile catalogue(live, target.storedFile, SqliteFile::Mode::ReadWrite);
    // connections that keep an undo log beside the data find its table where it was
    const QStringList undoTable =
        catalogue.column(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'zundo'"));
    if (!undoTable.isEmpty() &&
        copy.column(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'zundo'")).isEmpty())
        copy.exec(undoTable.first());
    // asked again at the last moment: the checks above took a while
    refuseWhileInTransaction(target);
    copyPages(catalogue, copy);
    if (catalogue.column(QStringLiteral("PRAGMA journal_mode")).value(0) != QLatin1String("wal"))
        catalogue.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    forgetTableInfo();
}

// ---------------------------------------------------------------- server engine

int serverMajor(PgAdminConnection &server)
{
    return server.query(QStringLiteral("SHOW server_version_num")).value(0).value(0).toInt() / 10000;
}

bool schemaExists(PgAdminConnection &server, const QString &schema)
{
    return !server.query(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = $1"), {schema}).isEmpty();
}

// A dump's table of contents makes the schema (its tables, if any, go in it).
bool dumpHolds(const QByteArray &contents, const QString &schema)
{
    const QRegularExpression schemaEntry(
        QStringLiteral("^\\d+; \\d+ \\d+ SCHEMA - %1 ").arg(QRegularExpression::escape(schema)),
        QRegularExpression::MultilineOption);
    return schemaEntry.match(QString::fromUtf8(contents)).hasMatch();
}

void postgresBackup(const SessionTarget &target, const QString &file)
{
    const QString schema = target.catalogue.toLower();
    PgAdminConnection server(target.dataSource, target.login);
    if (!schemaExists(server, schema))
        refuse(QStringLiteral("Cannot open database \"%1\": it does not exist.").arg(target.catalogue));
    const PgClientTools tools = pgClientTools(serverMajor(server));
    TemporaryFile temporary{file + QStringLiteral(".tmp")};
    QFile::remove(temporary.path);
    runPgClient(tools.dump,
                {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                 QStringLiteral("--schema=") + schema, QStringLiteral("--file=") + temporary.path,
                 QStringLiteral("--dbname=") + postgresConnInfo(target.dataSource, target.login)},
                target.dataSource, target.login);
    const QByteArray contents =
        runPgClient(tools.restore, {QStringLiteral("--list"), temporary.path}, target.dataSource, target.login);
    if (!dumpHolds(contents, schema))
        refuse(QStringLiteral("The backup of the database %1 does not hold it.").arg(target.catalogue));
    putInPlace(temporary.path, file);
}

void postgresRestore(const SessionTarget &target, const QString &file, const QString &source)
{
    requireBackupFile(file);
    const QString schema = target.catalogue.toLower();
    const QString from = source.toLower();
    PgAdminConnection server(target.dataSource, target.login);
    const PgClientTools tools = pgClientTools(serverMajor(server));
    const QString connInfo = postgresConnInfo(target.dataSource, target.login);
    // a file that is no dump of the catalogue is refused before anything changes
    QByteArray contents;
    try {
        contents = runPgClient(tools.restore, {QStringLiteral("--list"), file}, target.dataSource, target.login);
    } catch (const DbException &) {
        contents.clear();
    }
    if (!dumpHolds(contents, from))
        refuse(QStringLiteral("The file \"%1\" is not a backup of the database %2.")
                   .arg(QDir::toNativeSeparators(file), source));
    // the dump's statements, written out whole before any of them runs
    TemporaryFile script{file + QStringLiteral(".restore.sql")};
    runPgClient(tools.restore, {QStringLiteral("--no-owner"), QStringLiteral("--file=") + script.path, file},
                target.dataSource, target.login);

    // One server transaction: the live schema set aside, the dump's schema made, renamed when
    // it is restored under another name, the schema set aside dropped. Other connections see
    // the catalogue as it was until it commits; any failure leaves it so.
    const QString aside = quotedPostgresName(schema + QStringLiteral("_zrestore"));
    const QString held = quotedPostgresName(from + QStringLiteral("_zhold"));
    const bool targetExists = schemaExists(server, schema);
    const bool moved = from != schema && schemaExists(server, from);
    const QString shortWait = QStringLiteral("--command=SET lock_timeout = '5s'");
    QStringList args{QStringLiteral("-X"),
                     QStringLiteral("--quiet"),
                     QStringLiteral("--no-password"),
                     QStringLiteral("--set=ON_ERROR_STOP=1"),
                     QStringLiteral("--single-transaction"),
                     QStringLiteral("--dbname=") + connInfo,
                     shortWait};
    if (targetExists)
        args << QStringLiteral("--command=DROP SCHEMA IF EXISTS %1 CASCADE").arg(aside)
             << QStringLiteral("--command=ALTER SCHEMA %1 RENAME TO %2").arg(quotedPostgresName(schema), aside);
    if (moved)
        args << QStringLiteral("--command=DROP SCHEMA IF EXISTS %1 CASCADE").arg(held)
             << QStringLiteral("--command=ALTER SCHEMA %1 RENAME TO %2").arg(quotedPostgresName(from), held);
    args << QStringLiteral("--file=") + script.path << shortWait;
    if (from != schema)
        args << QStringLiteral("--command=ALTER SCHEMA %1 RENAME TO %2")
                    .arg(quotedPostgresName(from), quotedPostgresName(schema));
    if (moved)
        args << QStringLiteral("--command=ALTER SCHEMA %1 RENAME TO %2").arg(held, quotedPostgresName(from));
    if (targetExists)
        args << QStringLiteral("--command=DROP SCHEMA %1 CASCADE").arg(aside);
    clearSessionPool();
    runPgClient(tools.psql, args, target.dataSource, target.login);
    forgetTableInfo();
}

} // namespace

void backupCatalogue(const SessionTarget &target, const QString &file)
{
    if (target.engine == EngineKind::SQLite)
        sqliteBackup(target, file);
    else
        postgresBackup(target, file);
}

void restoreCatalogue(const SessionTarget &target, const QString &file, const QString &source)
{
    const QString from = source.isEmpty() ? target.catalogue : source.toUpper();
    if (target.engine == EngineKind::SQLite)
        sqliteRestore(target, file, from);
    else
        postgresRestore(target, file, from);
}

} // namespace db
