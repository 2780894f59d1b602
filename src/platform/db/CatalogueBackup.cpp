#include "platform/db/CatalogueBackup.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueConnections.h"
#include "platform/db/CatalogueFiles.h"
#include "platform/db/CatalogueRestoreJournal.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgAdminConnection.h"
#include "platform/db/PgClientTools.h"
#include "platform/db/SqliteFile.h"
#include "platform/db/SqliteSession.h"
#include "platform/db/ValueRules.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <vector>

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

// The checked temporary file takes the place of the backup in one step.
void putInPlace(const QString &temporary, const QString &file)
{
    syncFileToDisk(temporary);
    if (::rename(temporary.toLocal8Bit().constData(), file.toLocal8Bit().constData()) != 0)
        refuse(QStringLiteral("Cannot put the backup file \"%1\" in place.").arg(file));
    syncFolderToDisk(QFileInfo(file).absolutePath());
}

// Removes a temporary file when the work that made it ends, whatever way.
struct TemporaryFile {
    QString path;
    bool database = false;
    TemporaryFile(QString file, bool isDatabase = false) : path(std::move(file)), database(isDatabase) {}
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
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

QString liveFileOf(const SessionTarget &target)
{
    const QString live = hostPath(target.storedFile);
    if (!QFileInfo(live).isFile())
        refuse(QStringLiteral("Cannot open database \"%1\": file \"%2\" not found.")
                   .arg(target.catalogue, target.storedFile));
    return live;
}

// Copies the picture `source` reads into `temporary` and checks it; the copy names its catalogue.
void sqliteCopyInto(const SessionTarget &target, SqliteFile &source, const QString &temporary)
{
    removeDatabaseFile(temporary);
    SqliteFile copy(temporary, temporary, SqliteFile::Mode::Create);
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

void sqliteBackup(const SessionTarget &target, const QString &file)
{
    const QString live = liveFileOf(target);
    TemporaryFile temporary{file + QStringLiteral(".tmp"), true};
    {
        SqliteFile source(live, target.storedFile, SqliteFile::Mode::ReadOnly);
        sqliteCopyInto(target, source, temporary.path);
    }
    putInPlace(temporary.path, file);
}

// One read of each catalogue file, all opened while no writer of any of them could commit: the
// writers of every file are held at once (each asked without waiting; when one is busy, those
// taken are let go and the round starts again, so that two takers never wait on each other),
// the reads are opened, and the writers go on. The reads see one moment of the whole set.
std::vector<std::unique_ptr<SqliteFile>> sqliteMoment(const QList<SessionTarget> &targets)
{
    QStringList live;
    for (const SessionTarget &t : targets)
        live << liveFileOf(t);
    std::vector<std::unique_ptr<SqliteFile>> writers;
    const auto letGo = [&writers] {
        for (const auto &w : writers)
            sqlite3_exec(w->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        writers.clear();
    };
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        bool all = true;
        for (qsizetype i = 0; i < targets.size() && all; ++i) {
            auto w = std::make_unique<SqliteFile>(live[i], targets[i].storedFile, SqliteFile::Mode::ReadWrite);
            sqlite3_busy_timeout(w->handle(), 0);
            const int rc = sqlite3_exec(w->handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                all = false;
                break;
            }
            if (rc != SQLITE_OK) {
                letGo();
                w->fail(rc);
            }
            writers.push_back(std::move(w));
        }
        if (all)
            break;
        letGo();
        if (waited.elapsed() > 60000)
            refuse(QStringLiteral("The databases are being written without a pause: the backup could not take them "
                                  "at one moment. Nothing was written."));
        QThread::msleep(10 + QRandomGenerator::global()->bounded(40));
    }
    std::vector<std::unique_ptr<SqliteFile>> readers;
    try {
        for (qsizetype i = 0; i < targets.size(); ++i) {
            auto r = std::make_unique<SqliteFile>(live[i], targets[i].storedFile, SqliteFile::Mode::ReadOnly);
            r->exec(QStringLiteral("BEGIN"));
            r->column(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            readers.push_back(std::move(r));
        }
    } catch (...) {
        letGo();
        throw;
    }
    letGo();
    return readers;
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

// Copies the backup file to `work` (the backup file stays as it is) and checks that it is a
// backup of the catalogue `source`.
void sqlitePrepareCopy(const QString &file, const QString &source, const QString &work)
{
    requireBackupFile(file);
    removeDatabaseFile(work);
    QDir().mkpath(QFileInfo(work).path());
    if (!QFile::copy(file, work))
        refuse(QStringLiteral("Cannot read the backup file \"%1\".").arg(QDir::toNativeSeparators(file)));
    SqliteFile copy(work, file, SqliteFile::Mode::ReadWrite);
    // the backup's mark names the catalogue; a catalogue always holds the row-version table
    const QStringList mark = copy.column(QStringLiteral("PRAGMA application_id"));
    const QStringList bookkeeping =
        copy.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'zrowversion'"));
    if (mark.value(0).toInt() != backupMark(source) || bookkeeping.isEmpty())
        refuse(QStringLiteral("The file \"%1\" is not a backup of the database %2.")
                   .arg(QDir::toNativeSeparators(file), source));
}

// Undoes, in the copy `work`, the transactions that were open when the backup was taken (none
// of their connections lives in the copy's lock registry; a transaction over several
// catalogues finds its decision in the copy of the catalogue that keeps it, beside this one in
// a set), gives it the undo log's table where the catalogue has one, then checks the copy whole
// and leaves it one file alone, ready to be put in place as it is.
void sqliteSettleCopy(const SessionTarget &target, const QString &file, const QString &source, const QString &work)
{
    {
        SessionTarget copyTarget = target;
        copyTarget.storedFile = work;
        copyTarget.catalogue = source;
        SqliteSession undo(copyTarget);
    }
    SqliteFile copy(work, file, SqliteFile::Mode::ReadWrite);
    // connections that keep an undo log beside the data find its table where it was
    const QString live = hostPath(target.storedFile);
    if (QFileInfo(live).isFile()) {
        SqliteFile catalogue(live, target.storedFile, SqliteFile::Mode::ReadOnly);
        const QStringList undoTable =
            catalogue.column(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'zundo'"));
        if (!undoTable.isEmpty() &&
            copy.column(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'zundo'"))
                .isEmpty())
            copy.exec(undoTable.first());
    }
    const QStringList problems = copy.integrityProblems();
    if (!problems.isEmpty())
        throw damagedCatalogue(file, problems.join(u'\n'));
    copy.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

// Puts the checked copy `work` in place of the catalogue's content, in one step.
void sqliteApplyCopy(const SessionTarget &target, const QString &work)
{
    // the program's own idle connections go before the catalogue changes under them
    clearSessionPool();
    // asked again at the last moment: the checks before took a while
    refuseWhileInTransaction(target);
    replaceCatalogueContent(target, work);
    forgetTableInfo();
}

void sqliteRestore(const SessionTarget &target, const QString &file, const QString &source)
{
    requireBackupFile(file);
    refuseWhileInTransaction(target);
    TemporaryFile work{file + QStringLiteral(".restore.tmp"), true};
    sqlitePrepareCopy(file, source, work.path);
    sqliteSettleCopy(target, file, source, work.path);
    sqliteApplyCopy(target, work.path);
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

// Dumps the catalogue's schema into `temporary` and checks the dump; under `snapshot` (one
// exported by a transaction of the same database that stays open meanwhile) when given.
void postgresDumpInto(PgAdminConnection &server, const PgClientTools &tools, const SessionTarget &target,
                      const QString &temporary, const QString &snapshot = {})
{
    const QString schema = target.catalogue.toLower();
    if (!schemaExists(server, schema))
        refuse(QStringLiteral("Cannot open database \"%1\": it does not exist.").arg(target.catalogue));
    QFile::remove(temporary);
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                     QStringLiteral("--schema=") + schema, QStringLiteral("--file=") + temporary};
    if (!snapshot.isEmpty())
        args << QStringLiteral("--snapshot=") + snapshot;
    args << QStringLiteral("--dbname=") + postgresConnInfo(target.dataSource, target.login);
    runPgClient(tools.dump, args, target.dataSource, target.login);
    const QByteArray contents =
        runPgClient(tools.restore, {QStringLiteral("--list"), temporary}, target.dataSource, target.login);
    if (!dumpHolds(contents, schema))
        refuse(QStringLiteral("The backup of the database %1 does not hold it.").arg(target.catalogue));
}

void postgresBackup(const SessionTarget &target, const QString &file)
{
    PgAdminConnection server(target.dataSource, target.login);
    const PgClientTools tools = pgClientTools(serverMajor(server));
    TemporaryFile temporary{file + QStringLiteral(".tmp")};
    postgresDumpInto(server, tools, target, temporary.path);
    putInPlace(temporary.path, file);
}

// Refuses a file that is no dump of the catalogue `source`, before anything changes.
void postgresCheckDump(const PgClientTools &tools, const SessionTarget &target, const QString &file,
                       const QString &source)
{
    requireBackupFile(file);
    QByteArray contents;
    try {
        contents = runPgClient(tools.restore, {QStringLiteral("--list"), file}, target.dataSource, target.login);
    } catch (const DbException &) {
        contents.clear();
    }
    if (!dumpHolds(contents, source.toLower()))
        refuse(QStringLiteral("The file \"%1\" is not a backup of the database %2.")
                   .arg(QDir::toNativeSeparators(file), source));
}

// The dump's statements, written out whole before any of them runs.
void postgresScriptOf(const PgClientTools &tools, const SessionTarget &target, const QString &file,
                      const QString &script)
{
    runPgClient(tools.restore, {QStringLiteral("--no-owner"), QStringLiteral("--file=") + script, file},
                target.dataSource, target.login);
}

// What one catalogue's restore adds to the one server transaction: the live schema set aside
// before the dump's statements, the dump's schema renamed when it is restored under another
// name, the schema set aside dropped after them.
struct PgRestoreSteps {
    QStringList before;
    QStringList after;
};
PgRestoreSteps postgresRestoreSteps(PgAdminConnection &server, const SessionTarget &target, const QString &source)
{
    const QString schema = target.catalogue.toLower();
    const QString from = source.toLower();
    const QString aside = quotedPostgresName(schema + QStringLiteral("_zrestore"));
    const QString held = quotedPostgresName(from + QStringLiteral("_zhold"));
    const bool targetExists = schemaExists(server, schema);
    const bool moved = from != schema && schemaExists(server, from);
    PgRestoreSteps steps;
    if (targetExists)
        steps.before << QStringLiteral("--command=DROP SCHEMA IF EXISTS %1 CASCADE").arg(aside)
                     << QStringLiteral("--command=ALTER SCHEMA %1 RENAME TO %2").arg(quotedPostgresName(schema), aside);
    if (moved)
        steps.before << QStringLiteral("--command=DROP SCHEMA IF EXISTS %1 CASCADE").arg(held)
                     << QStringLiteral("--command=ALTER SCHEMA %1 RENAME TO %2").arg(quotedPostgresName(from), held);
    if (from != schema)
        steps.after << QStringLiteral("--command=ALTER SCHEMA %1 RENAME TO %2")
                           .arg(quotedPostgresName(from), quotedPostgresName(schema));
    if (moved)
        steps.after << QStringLiteral("--command=ALTER SCHEMA %1 RENAME TO %2").arg(held, quotedPostgresName(from));
    if (targetExists)
        steps.after << QStringLiteral("--command=DROP SCHEMA %1 CASCADE").arg(aside);
    return steps;
}

const QString restoreShortWait = QStringLiteral("--command=SET lock_timeout = '5s'");

QStringList psqlTransactionArguments(const SessionTarget &target)
{
    return {QStringLiteral("-X"),
            QStringLiteral("--quiet"),
            QStringLiteral("--no-password"),
            QStringLiteral("--set=ON_ERROR_STOP=1"),
            QStringLiteral("--single-transaction"),
            QStringLiteral("--dbname=") + postgresConnInfo(target.dataSource, target.login),
            restoreShortWait};
}

void postgresRestore(const SessionTarget &target, const QString &file, const QString &source)
{
    requireBackupFile(file);
    PgAdminConnection server(target.dataSource, target.login);
    const PgClientTools tools = pgClientTools(serverMajor(server));
    postgresCheckDump(tools, target, file, source);
    TemporaryFile script{file + QStringLiteral(".restore.sql")};
    postgresScriptOf(tools, target, file, script.path);

    // One server transaction: the live schema set aside, the dump's schema made, renamed when
    // it is restored under another name, the schema set aside dropped. Other connections see
    // the catalogue as it was until it commits; any failure leaves it so.
    const PgRestoreSteps steps = postgresRestoreSteps(server, target, source);
    QStringList args = psqlTransactionArguments(target);
    args << steps.before << QStringLiteral("--file=") + script.path << restoreShortWait << steps.after;
    clearSessionPool();
    runPgClient(tools.psql, args, target.dataSource, target.login);
    forgetTableInfo();
}

// ---------------------------------------------------------------- sets

const QByteArray setMarkHeader = "ZAVRO BACKUP SET 1";

// The mark of a set: its header, the moment it was taken, then one line per file: its name in
// the backups' folder, its size and its digest.
QByteArray setMarkText(const QList<BackupSetMember> &members, const QStringList &written)
{
    QByteArray text = setMarkHeader + '\n';
    text += "taken " + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + '\n';
    for (qsizetype i = 0; i < members.size(); ++i)
        text += QFileInfo(members[i].file).fileName().toUtf8() + '\t' +
                QByteArray::number(QFileInfo(written[i]).size()) + '\t' + fileDigest(written[i]) + '\n';
    return text;
}

// Every member's file, as the mark names it: refused (naming the file) when a file is missing,
// changed or damaged since the set was taken, or belongs to another set. Without a mark (a set
// of an earlier version) nothing is asked here.
void checkAgainstMark(const QList<BackupSetMember> &members, const QString &markFile)
{
    for (const BackupSetMember &m : members)
        requireBackupFile(m.file);
    QFile f(markFile);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("Cannot read the mark of the backups \"%1\".").arg(QDir::toNativeSeparators(markFile)));
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.value(0) != setMarkHeader)
        refuse(QStringLiteral("The mark of the backups \"%1\" is damaged.").arg(QDir::toNativeSeparators(markFile)));
    const QString taken = QString::fromUtf8(lines.value(1).mid(6));
    QHash<QString, QPair<qint64, QByteArray>> listed;
    for (const QByteArray &line : lines.mid(2)) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 3)
            listed.insert(QString::fromUtf8(parts[0]).toUpper(), {parts[1].toLongLong(), parts[2]});
    }
    for (const BackupSetMember &m : members) {
        const QString name = QFileInfo(m.file).fileName();
        const auto it = listed.constFind(name.toUpper());
        if (it == listed.cend() || QFileInfo(m.file).size() != it->first || fileDigest(m.file) != it->second)
            refuse(QStringLiteral("The backup file \"%1\" is not the one of the set of backups taken at %2: it was "
                                  "changed or damaged since, or belongs to another backup. Nothing was restored.")
                       .arg(QDir::toNativeSeparators(m.file), taken));
    }
}

// The set's temporary files take the places of the backups, the mark last.
void putSetInPlace(const QList<BackupSetMember> &members,
                   const std::vector<std::unique_ptr<TemporaryFile>> &temporaries, const QString &markFile)
{
    QStringList written;
    for (const auto &t : temporaries)
        written << t->path;
    TemporaryFile mark{markFile + QStringLiteral(".tmp")};
    {
        QFile f(mark.path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(setMarkText(members, written)) < 0)
            refuse(QStringLiteral("Cannot write the mark of the backups \"%1\".").arg(markFile));
    }
    // the previous set's mark stays until the new one takes its place: a set half put in place
    // matches neither
    for (qsizetype i = 0; i < members.size(); ++i)
        putInPlace(temporaries[size_t(i)]->path, members[i].file);
    putInPlace(mark.path, markFile);
}

void sqliteBackupSet(const QList<BackupSetMember> &members, const QString &markFile, const BackupSetStep &step)
{
    QList<SessionTarget> targets;
    for (const BackupSetMember &m : members)
        targets << m.target;
    std::vector<std::unique_ptr<TemporaryFile>> temporaries;
    for (const BackupSetMember &m : members)
        temporaries.push_back(std::make_unique<TemporaryFile>(m.file + QStringLiteral(".tmp"), true));
    {
        std::vector<std::unique_ptr<SqliteFile>> moment = sqliteMoment(targets);
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (step)
                step(members[i].target.catalogue);
            sqliteCopyInto(members[i].target, *moment[size_t(i)], temporaries[size_t(i)]->path);
        }
    }
    putSetInPlace(members, temporaries, markFile);
}

void postgresBackupSet(const QList<BackupSetMember> &members, const QString &markFile, const BackupSetStep &step)
{
    const SessionTarget &first = members.first().target;
    PgAdminConnection server(first.dataSource, first.login);
    const PgClientTools tools = pgClientTools(serverMajor(server));
    // one snapshot of the database, kept by this transaction while every catalogue is dumped
    server.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    const QString snapshot = server.query(QStringLiteral("SELECT pg_export_snapshot()")).value(0).value(0).toString();
    std::vector<std::unique_ptr<TemporaryFile>> temporaries;
    for (const BackupSetMember &m : members)
        temporaries.push_back(std::make_unique<TemporaryFile>(m.file + QStringLiteral(".tmp")));
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (step)
            step(members[i].target.catalogue);
        postgresDumpInto(server, tools, members[i].target, temporaries[size_t(i)]->path, snapshot);
    }
    server.exec(QStringLiteral("COMMIT"));
    putSetInPlace(members, temporaries, markFile);
}

// The program's connections of other processes to every catalogue of the set: ended where the
// engine can end them; those still there refuse the restore, named.
void keepOthersOut(const QList<BackupSetMember> &members)
{
    QList<CatalogueConnection> left;
    for (const BackupSetMember &m : members)
        left << endOtherProgramConnections(m.target);
    if (left.isEmpty())
        return;
    DbError e = lockConflict(backupSource).error();
    e.description =
        QStringLiteral("The databases are in use by other workstations (%1): nothing was restored. They must leave "
                       "the program first.")
            .arg(describeConnections(left));
    throw DbException(e);
}

// Where the copy of a set's catalogue is prepared: the installation's layout under `root`, so
// that a transaction over several catalogues finds its decision in its sibling's copy.
QString workFileOf(const QString &root, const QString &catalogue)
{
    return hostPath(catalogueFile(catalogue, root + QStringLiteral("\\DODERI\\ALTRO\\DITTE.mdf")));
}

void sqliteRestoreSet(const QList<BackupSetMember> &members, const QString &markFile, bool &begun,
                      const BackupSetStep &step)
{
    // the work folder, held while the restore runs: a workstation that starts meanwhile is
    // refused, and a restore stopped halfway is finished or undone as a unit at the next start
    RestoreWork work(markFile + QStringLiteral(".restore"));
    const QString copies = work.path() + QStringLiteral("/copies");
    const QString kept = work.path() + QStringLiteral("/kept");
    QList<RestoreJournalEntry> entries;
    for (const BackupSetMember &m : members)
        entries << RestoreJournalEntry{m.target, true, workFileOf(copies, m.target.catalogue),
                                       workFileOf(kept, m.target.catalogue)};
    // every copy made and checked before anything changes
    for (qsizetype i = 0; i < members.size(); ++i)
        sqlitePrepareCopy(members[i].file, members[i].target.catalogue, entries[i].copy);
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (step)
            step(members[i].target.catalogue);
        sqliteSettleCopy(members[i].target, members[i].file, members[i].target.catalogue, entries[i].copy);
    }
    keepOthersOut(members);
    for (const BackupSetMember &m : members)
        refuseWhileInTransaction(m.target);
    // the catalogues as they are, kept aside to be put back
    for (RestoreJournalEntry &e : entries) {
        const QString live = hostPath(e.target.storedFile);
        e.existed = QFileInfo(live).isFile();
        if (!e.existed)
            continue;
        QDir().mkpath(QFileInfo(e.kept).path());
        SqliteFile source(live, e.target.storedFile, SqliteFile::Mode::ReadOnly);
        SqliteFile keep(e.kept, e.kept, SqliteFile::Mode::Create);
        keep.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        copyPages(keep, source);
        keep.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    work.begin(entries);
    begun = true;
    qsizetype done = 0;
    try {
        for (; done < members.size(); ++done) {
            if (step)
                step(members[done].target.catalogue);
            sqliteApplyCopy(members[done].target, entries[done].copy);
        }
    } catch (const std::exception &failure) {
        // every catalogue put back as it was; what cannot be is settled at the next start, the
        // journal deciding (undo, unless it could not even be told so)
        try {
            work.decideUndo();
        } catch (const std::exception &) {
        }
        QStringList notBack;
        for (qsizetype i = 0; i < done; ++i) {
            try {
                clearSessionPool();
                if (entries[i].existed)
                    replaceCatalogueContent(entries[i].target, entries[i].kept);
                else
                    dropCatalogue(entries[i].target);
            } catch (const std::exception &) {
                notBack << members[i].target.catalogue;
            }
        }
        forgetTableInfo();
        // a journal that stays is told after the failure that undid the restore
        QString journalStays;
        if (notBack.isEmpty()) {
            try {
                work.end();
            } catch (const DbException &e) {
                journalStays = u'\n' + e.error().description;
            }
        }
        const auto *dbFailure = dynamic_cast<const DbException *>(&failure);
        DbError error = dbFailure ? dbFailure->error() : DbError{adErrGeneralFailure, backupSource, {}, {}, 0};
        const QString why = dbFailure ? dbFailure->error().description : QString::fromUtf8(failure.what());
        error.description =
            notBack.isEmpty()
                ? QStringLiteral("The database %1 could not be restored: %2\nEvery database was put back as it was.")
                      .arg(members[done].target.catalogue, why)
                : QStringLiteral("The database %1 could not be restored: %2\nThe databases %3 could not be put back "
                                 "as they were: when the program starts again it puts every database back as it "
                                 "was, or as the backup.")
                      .arg(members[done].target.catalogue, why, notBack.join(QStringLiteral(", ")));
        error.description += journalStays;
        throw DbException(error);
    }
    work.end();
}

void postgresRestoreSet(const QList<BackupSetMember> &members, bool &begun, const BackupSetStep &step)
{
    const SessionTarget &first = members.first().target;
    PgAdminConnection server(first.dataSource, first.login);
    const PgClientTools tools = pgClientTools(serverMajor(server));
    std::vector<std::unique_ptr<TemporaryFile>> scripts;
    for (const BackupSetMember &m : members)
        scripts.push_back(std::make_unique<TemporaryFile>(m.file + QStringLiteral(".restore.sql")));
    // every dump checked and its statements written out before anything changes
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (step)
            step(members[i].target.catalogue);
        postgresCheckDump(tools, members[i].target, members[i].file, members[i].target.catalogue);
        postgresScriptOf(tools, members[i].target, members[i].file, scripts[size_t(i)]->path);
    }
    keepOthersOut(members);
    // One server transaction for the whole set: every table of the catalogues taken first (a
    // workstation that comes back meanwhile is refused at once, as a held record), then each
    // catalogue replaced as alone. Any failure leaves every catalogue as it was.
    QStringList schemas;
    for (const BackupSetMember &m : members)
        schemas << m.target.catalogue.toLower();
    QStringList tables;
    for (const QVariantList &row :
         server.query(QStringLiteral("SELECT format('%I.%I', schemaname, tablename) FROM pg_tables WHERE schemaname "
                                     "= ANY($1::text[]) ORDER BY 1"),
                      {u'{' + schemas.join(u',') + u'}'}))
        tables << row.value(0).toString();
    QStringList args = psqlTransactionArguments(first);
    if (!tables.isEmpty())
        args << QStringLiteral("--command=LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE")
                    .arg(tables.join(QStringLiteral(", ")));
    QStringList after;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const PgRestoreSteps steps = postgresRestoreSteps(server, members[i].target, members[i].target.catalogue);
        args << steps.before << QStringLiteral("--file=") + scripts[size_t(i)]->path << restoreShortWait;
        after << steps.after;
    }
    args << after;
    begun = true;
    clearSessionPool();
    runPgClient(tools.psql, args, first.dataSource, first.login);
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

bool writeAttachableCopy(const SessionTarget &target, const QString &backupFile, const QString &copyFile)
{
    if (target.engine != EngineKind::SQLite)
        return false;
    // the embedded engine's backup is the catalogue's database file itself, taken whole
    requireBackupFile(backupFile);
    const QString part = copyFile + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(backupFile, part) || (QFile::exists(copyFile) && !QFile::remove(copyFile)) ||
        !QFile::rename(part, copyFile)) {
        QFile::remove(part);
        refuse(QStringLiteral("The copy of the database %1 could not be written.").arg(target.catalogue));
    }
    return true;
}

void restoreCatalogue(const SessionTarget &target, const QString &file, const QString &source)
{
    const QString from = source.isEmpty() ? target.catalogue : source.toUpper();
    if (target.engine == EngineKind::SQLite)
        sqliteRestore(target, file, from);
    else
        postgresRestore(target, file, from);
}

void backupCatalogueSet(const QList<BackupSetMember> &members, const QString &markFile, const BackupSetStep &step)
{
    if (members.isEmpty())
        return;
    if (members.first().target.engine == EngineKind::SQLite)
        sqliteBackupSet(members, markFile, step);
    else
        postgresBackupSet(members, markFile, step);
}

void restoreCatalogueSet(const QList<BackupSetMember> &members, const QString &markFile, bool &begun,
                         const BackupSetStep &step)
{
    begun = false;
    if (members.isEmpty())
        return;
    checkAgainstMark(members, markFile);
    if (members.first().target.engine == EngineKind::SQLite)
        sqliteRestoreSet(members, markFile, begun, step);
    else
        postgresRestoreSet(members, begun, step);
}

} // namespace db
