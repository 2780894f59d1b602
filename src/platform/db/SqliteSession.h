#pragma once
// The embedded engine: each catalogue is one database file at the host path of its stored
// path; other catalogues are attached on demand under their names.

#include "platform/db/Session.h"

#include <QElapsedTimer>
#include <QSet>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace db
{

class CommittedRows;

class SqliteSession final : public Session
{
public:
    explicit SqliteSession(const SessionTarget &target);
    ~SqliteSession() override;

    QueryResult executeNative(const QString &sql, const QVariantList &params = {}) override;
    TableInfo tableInfo(const QString &catalogue, const QString &table) override;
    QString rowIdColumn() const override { return QStringLiteral("rowid"); }
    void begin() override;
    void beginEngine() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return logicalTransaction_; }
    QueryResult executeSkippingLocked(const Translation &t, const QVariantList &params,
                                      const QString &original) override;
    void setCommandTimeout(int seconds) override { commandTimeout_ = seconds; }
    bool alive() const override { return db_ != nullptr; }
    void claimRows(const QString &catalogue, const QString &table, const QList<QVariantList> &keys,
                   RowClaim claim) override;
    std::optional<LockHolder> lockHolder() override { return lastHolder_; }
    void holdNumbering(const QString &catalogue, const QString &table) override;
    void relabel(const QString &application) override;
    bool tableLocked(const QString &catalogue, const QString &table) override;
    std::optional<qint64> dataVersion() override;
    // Row locks this session holds (tests, benchmark).
    int heldRowLocks() const;

    sqlite3 *handle() const { return db_; }
    // The engine transactions of this thread that hold a file's writer become edit transactions.
    static void demoteThreadWriters();
    // The transactions of this thread that waited on nobody are about to wait on a user: the
    // requests their locks refuse are refused at once from now on.
    static void markThreadWaitingOnUser();
    // The edit transactions of this thread (but `except`'s) that keep a file's writer across
    // their statements commit what they wrote: another connection of the thread is about to
    // read or write, or the thread is about to wait on its user.
    static void endThreadWriteGroups(const SqliteSession *except = nullptr);
    // Registers zdate, concat, month, year and day on a raw handle (also used by tools).
    static void registerFunctions(sqlite3 *db);

protected:
    QueryResult run(const Translation &t, const QVariantList &params, const QString &original) override;
    QueryResult runRows(const Translation &t, const QVariantList &params, const QString &original,
                        RowData &rows) override;

private:
    sqlite3_stmt *prepare(const QString &sql, const QString &original);
    void attach(const QString &catalogue);
    [[noreturn]] void fail(int rc, const QString &sql);
    // The exception fail() would throw, without throwing it.
    DbException failure(int rc) const;
    RowLockFile &lockFile(const QString &catalogue);
    void releaseRowLocks();
    // Runs a prepared statement; rows go into `rows` when given, else into the result's cells.
    QueryResult step(sqlite3_stmt *stmt, const QVariantList &params, const QString &original, RowData *rows = nullptr);
    // What each run of a prepared statement needs of it, read once per preparation by the
    // engine (which prepares a statement again after a change of the tables it names): its
    // result's columns as declared and their types, how many of them are expressions typed by
    // their first value, and whether it writes rows. Kept by statement until it is finalized;
    // a statement run inside another's run adds its own without moving the other's.
    struct StatementShape {
        int preparation = -1; // the engine's count of the statement's preparations when read
        QList<ColumnInfo> columns;
        std::vector<int> types;
        int untyped = 0;
        bool rowWrite = false;
    };
    std::unordered_map<sqlite3_stmt *, StatementShape> shapes_;
    const StatementShape &shapeOf(sqlite3_stmt *stmt);

    // One row a write statement changed, as the engine reported it before the change.
    struct RowChange {
        QString schema; // "main" or the alias of an attached catalogue
        QString table;
        int op = 0; // SQLITE_INSERT, SQLITE_UPDATE or SQLITE_DELETE
        qint64 oldRowid = 0;
        qint64 newRowid = 0;
        QVariantList oldValues; // the row before (update, delete)
        QVariantList newValues; // the row after (insert, update)
        // the values of the key columns only, in key order (both rows; the row after)
        bool keyOnly = false;
        bool newKeyOnly = false;
        // the transaction holds the whole table in the lock registry: the row needs no claim
        // (an engine transaction's change keeps no key either)
        bool whole = false;
        // an edit transaction's change whose undo record is in the statement's undo log already
        bool logged = false;
    };
    // The undo records of the running statement in one schema, written by the engine's hook as
    // the rows change (UndoLog.h), and the table of the last one.
    struct UndoBuffer {
        QString schema;
        QByteArray log;
        QByteArray lastTable;
    };
    std::vector<UndoBuffer> undoBuffers_;
    // The undo record of the row the engine is about to change, in an edit transaction.
    void logUndo(sqlite3 *db, int op, qint64 oldRowid, qint64 newRowid);
    // The positions of the key columns of the tables written in the transaction, by
    // schema and table (empty: the table has none, its rows are named by row number).
    QHash<QString, QList<int>> keyPositions_;
    QByteArray lastSchema_, lastTable_;
    QString lastSchemaName_, lastTableName_;
    std::optional<QList<int>> lastKeyPositions_; // of the last table written, once known
    bool lastWhole_ = false;                     // the last table written is held whole
    // The rows the running statement changed in each table it wrote so far: once they pass
    // the registry's threshold the table is claimed whole at once (claimedWhole, not yet among
    // wholeTables_ until the statement is settled), so that its further rows need no key and
    // no claim of their own.
    struct StatementTable {
        QByteArray schema, table;
        int rows = 0;
        bool tried = false;        // the table was asked for, held whole or refused
        bool claimedWhole = false; // the registry holds it whole for this transaction now
        // outside a transaction: no other connection held a row of it once the statement passed
        // the registry's threshold; its rows are not kept (asked again after the statement)
        bool othersOut = false;
    };
    std::vector<StatementTable> statementTables_;
    int lastStatementTable_ = -1; // of the last table written by the running statement
    // A new statement is being run: its rows are counted anew.
    void startCounting();
    // One more row of the last table written by the running statement (`switched`: another
    // table than the row before); claims the table whole once the statement passes the
    // registry's threshold.
    void countRow(bool switched);
    // The running statement's entry for the last table written (looked up when `switched`).
    StatementTable &statementTable(bool switched);
    // Outside a transaction a write's rows are kept only to be checked against the rows other
    // connections hold: once the statement passes the registry's threshold in a table of which
    // no other connection holds a row, that table's rows are dropped and no more are kept, so
    // that one statement of a million rows holds no copy of them. False: the row just changed
    // is not kept.
    bool keepRowOutsideTransaction(bool switched);
    // After such a statement: another connection has taken a row of a table whose rows were
    // not kept since it was asked (the statement is made again keeping every row).
    bool unkeptTableTakenSince();
    // the running write keeps every row it changes outside a transaction (it cannot be made
    // again, or it is being made again)
    bool keepEveryRow_ = true;
    // The tables the open transaction holds whole in the lock registry ("schema\x1ftable"):
    // their rows need no claim of their own, and a statement that writes none but them cannot
    // be refused.
    QSet<QString> wholeTables_;
    // The tables each prepared statement writes ("schema\x1ftable", its triggers' and foreign
    // keys' included), as the engine's authorizer named them while preparing it; absent when
    // it writes none or they could not be told.
    QHash<sqlite3_stmt *, QStringList> writeTargets_;
    bool collectingTargets_ = false;
    bool targetsUnknown_ = false;
    QStringList collectedTargets_;
    static int authorize(void *self, int action, const char *table, const char *column, const char *schema,
                         const char *trigger);
    // Every table `stmt` writes is held whole by the open transaction.
    bool writesHeldTablesOnly(sqlite3_stmt *stmt) const;
    static void preupdate(void *self, sqlite3 *db, int op, const char *schema, const char *table, qint64 oldRowid,
                          qint64 newRowid);
    // After a write statement, inside its write transaction: the rows it changed are checked
    // against the lock registry (outside a transaction), claimed for the transaction (inside
    // one), or put back when held by another connection (read past); a transaction's changes
    // go to the undo log. Returns how many changed rows were put back.
    int settleChanges();
    QList<QVariantList> keysOf(const RowChange &change);
    // The tables the engine transaction inserted rows into while holding the writer, by lock
    // file and table: whether no other connection held a row of the table when it was first
    // asked (the rows it inserts there are then held unseen, RowLockFile::holdUnseen). Table 0
    // stands for every table of the file: no other connection held a row of the file at all.
    struct InsertedTable {
        const RowLockFile *file = nullptr;
        quint64 table = 0;
        bool othersOut = false;
        int rows = 0; // held unseen
    };
    std::vector<InsertedTable> insertedTables_;
    // A row the engine transaction inserted, held unseen where it may be; false: it is claimed
    // as any other row.
    bool holdInsertedUnseen(const QString &catalogue, const QString &table, const QVariantList &key);
    // the tables keysOf described, kept until the cached descriptions are forgotten (the last
    // one described first asked)
    struct KeysInfo {
        QString schema, table;
        TableInfo info;
    };
    std::vector<KeysInfo> keysInfos_;
    size_t lastKeysInfo_ = 0;
    quint64 keysInfoGeneration_ = 0;
    // The positions of a table's key columns among its columns (-1: the row number).
    static QList<int> keyPositionsOf(const TableInfo &info);
    // Puts rows back as they were before `changes`, last change first.
    void restore(const QString &schema, const std::vector<RowChange> &changes);
    // The same for the changes of one undo log (UndoLog.h).
    void restoreLogged(const QString &schema, const QByteArray &log);
    // The undo rows of a statement: `logged` (the undo records its rows wrote) and the changes
    // not logged yet.
    void keepUndo(const std::vector<RowChange> &changes, std::vector<UndoBuffer> logged = {});
    // Applies and removes the undo log of a transaction (inside a write transaction); one that
    // `mayBeCommitted` (of a connection gone) is only removed when its decision says committed.
    void undoTransaction(const QString &schema, quint64 owner, bool mayBeCommitted);
    // The transaction of `owner`, whose undo rows are in `schema`, was committed: the catalogue
    // that holds its decision (its undo rows name it, else their own) has its record.
    bool transactionCommitted(const QString &schema, quint64 owner);
    void commitAcrossFiles();
    // The catalogue name of a schema of this connection ("main": its own).
    QString catalogueNameOfSchema(const QString &schema) const;
    void inShortWrite(const std::function<void()> &body);
    // Undoes what transactions of connections gone (a process killed) left in the catalogue
    // (`insideWrite`: in the write transaction already open). Asked at open, after each row
    // lock is taken and before each write of rows, so that no row a dead transaction changed
    // is locked, read for a lock or written before it is put back.
    void recoverDeadTransactions(const QString &schema, bool insideWrite = false);
    void recoverAllDeadTransactions(bool insideWrite = false);
    // A transaction of a connection gone left rows in the undo log of the schema. The log's
    // transactions are read again only when another connection committed since they were
    // last read; whether they live is asked of the registry.
    bool deadOwnerIn(const QString &schema);
    // One of the transactions last read from the undo logs has ended since without its
    // connection (no engine statement: for a write that holds the file's write lock).
    bool ownerDiedSinceRead();
    // After the first step of a read: a file changed since its undo log was last read, and the
    // log read again names a transaction whose connection is gone.
    bool deadOwnerSinceRead();
    // The undo logs as last read are as current as the files (after a write of this session).
    void noteFilesRead();
    // No connection but this one wrote to the files since the undo logs were last noted as
    // current (inside a write transaction, which read the files as they are).
    bool filesUnchangedSinceRead();
    qint64 fileVersion(const QString &schema) const;
    void runRaw(const QString &sql, const QVariantList &params = {});
    // The statements that open and end the engine's write transactions and a statement's
    // savepoint, each prepared once per connection (as the engine's own exec returns: OK or
    // the error).
    enum class Control { BeginImmediate, Commit, Savepoint, Release, Count };
    int control(Control which);
    sqlite3_stmt *controls_[int(Control::Count)] = {};
    // Runs a statement to its end, its values bound by `bind` (its rows, if any, unread).
    void runBound(const QString &sql, const std::function<void(sqlite3_stmt *)> &bind);
    QString catalogueOfSchema(const QString &schema) const;
    static bool isRowWrite(sqlite3_stmt *stmt);

    sqlite3 *db_ = nullptr;
    QString hostFile_;
    QHash<QString, sqlite3_stmt *> statements_;
    QStringList attached_;
    bool logicalTransaction_ = false;
    // the open transaction waits on nobody: one write transaction of the engine from its first
    // write (engineWriting_) to its end, without undo log
    bool engineTransaction_ = false;
    bool engineWriting_ = false;
    // The open transaction waits on nobody (begun as an engine transaction, also after it
    // became an edit transaction, until it asks its user something): it waits a while for a
    // row another such transaction holds, and marks the locks it holds so that others wait
    // for it (RowLockFile::markWaitsOnNobody).
    bool waitsOnNobody_ = false;
    void setWaitsOnNobody(bool on);
    // The lock at `offset` of `file`, refused to this transaction by `holder`, waited for while
    // the holder waits on nobody, up to the engine lock wait: true once taken. Between
    // statements only (a transaction that holds the writer lets it go first, as the holder may
    // need it to end); false, with the holder as last seen, when it gives up.
    bool waitForLock(RowLockFile &file, quint64 offset, std::optional<LockHolder> &holder);
    // Runs a statement; one refused by a row another transaction that waits on nobody holds is
    // run again once the row is free, up to the engine lock wait.
    template <typename F> auto waitingForHolders(F &&attempt) -> decltype(attempt());
    // The engine transaction's write transaction, begun before its first write.
    void beginEngineWrite();
    void endEngineWrite(bool commit);
    // What the engine transaction changed, by row number, in the order it changed it: what
    // it needs to become an edit transaction.
    struct EngineChange {
        QString schema;
        QString table;
        int op = 0;
        qint64 oldRowid = 0;
        qint64 newRowid = 0;
    };
    std::vector<EngineChange> engineChanges_;
    QStringList engineSchemas_; // the files it wrote to, in order
    // The engine transaction becomes an edit transaction: the rows as they were before it
    // (the file as last committed, read on a connection of its own) go to the undo log, and
    // its write transaction commits. Needed before the engine attaches another catalogue
    // (refused inside a write transaction).
    void demoteEngineTransaction();
    // The rows the engine transaction changed as they were before it (the files as last
    // committed, read on a connection of its own), but those of `exceptSchema`.
    std::vector<RowChange> rowsBeforeEngineTransaction(const QString &exceptSchema = {});
    // the read connection of rowsBeforeEngineTransaction, kept for the session's next ones
    std::unique_ptr<CommittedRows> committedRows_;
    // The commit of an engine transaction that wrote to several files, all or nothing.
    void commitEngineAcrossFiles();
    // Another session of this thread holds the writer of a file this one writes, or of a file
    // this one reads (`reading`) that it wrote, in an engine transaction: it becomes an edit
    // transaction (see engineWriters).
    void demoteSameThreadWriters(bool reading = false);
    // The engine transaction wrote to the catalogue file at host path `file`.
    bool engineWrote(const QString &file) const;
    // The schemas an engine transaction's write `stmt` names (its triggers' and foreign keys'
    // included, writeTargets_), or that it writes where it cannot be told.
    void noteEngineTargets(sqlite3_stmt *stmt, bool rowWrite);
    QStringList engineWroteSchemas_;
    // it ran a write whose files are not told: every file of it counts as written
    bool engineWroteUntold_ = false;
    QStringList attachedFiles_;                              // host paths of the attached catalogues
    QHash<QString, std::shared_ptr<RowLockFile>> lockFiles_; // by catalogue
    std::optional<LockHolder> lastHolder_;
    int commandTimeout_ = 0;
    QElapsedTimer clock_;
    // rows changed by the statement being run
    bool watching_ = false;
    bool skipHeld_ = false;
    std::vector<RowChange> changes_;
    // the undo log of the open transaction: its owner number, the schemas it wrote to
    quint64 owner_ = 0;
    int undoSequence_ = 0;
    QStringList undoSchemas_;
    QSet<QString> undoTableReady_;
    // the transactions of other connections in each schema's undo log, as last read, and the
    // data version they were read at
    struct UndoOwners {
        qint64 version = -1;     // the data version the owners were read at (deadOwnerIn)
        qint64 fileVersion = -1; // the file's change count they were read at (reads)
        QList<quint64> owners;
    };
    QHash<QString, UndoOwners> undoOwners_;
    int repairs_ = 0; // dead transactions this session undid (its own writes move no data version)
    // data versions read after the last row lock was taken; dropped by the next statement
    QHash<QString, qint64> freshVersions_;
    qint64 schemaVersion(const QString &schema);
    QHash<QString, sqlite3_stmt *> versionStatements_; // schemaVersion's, by schema
    // The transactions that have rows in the undo log of a schema, read on a statement kept
    // for it; none when the file has no undo log, which is asked again once its tables change.
    QList<quint64> undoLogOwners(const QString &schema);
    struct UndoLogRead {
        sqlite3_stmt *owners = nullptr;      // its owners, while the file has an undo log
        sqlite3_stmt *tablesCount = nullptr; // the file's count of changes to its tables
        qint64 absentAt = -1;                // the count when the file was found without one
    };
    QHash<QString, UndoLogRead> undoLogReads_;
    int running_ = 0; // statements being stepped (nested ones included)

    // An edit transaction's writes that follow one another quickly share one write
    // transaction of the engine (a group), each inside a savepoint of its own, instead of each
    // committing on its own: the group commits when another connection wants the file's
    // writer, when another connection of this thread reads or writes, before the thread waits
    // on its user, when the transaction ends, and at the latest a few milliseconds after the
    // group's first write (the group keeper commits it when the session is idle by then).
    bool grouped_ = false;
    // the engine ended the group's write transaction itself (a statement interrupted, a full
    // disk): writes of the transaction were lost, which it cannot commit
    bool groupLost_ = false;
    int groupStatements_ = 0;
    QElapsedTimer groupClock_;
    // held by the thread that uses the connection (and by the group keeper while it commits a
    // group), so that the keeper never commits while the connection is in use
    std::recursive_mutex use_;
    // The group may take one more statement (`write`) or be kept across a read.
    bool groupGoesOn(bool write);
    // The group's write transaction commits (on failure the group is lost and the error thrown).
    void endWriteGroup();
    // The group's write transaction is still open (else it is lost, see groupLost_).
    bool groupAlive();
    // Another connection waits for the writer of a file of this connection.
    bool writerWanted();
    // Waits, up to the engine lock wait, for a file's writer held by another connection; marks
    // this connection as waiting in the lock registry meanwhile (RowLockFile::markWantsWriter).
    static int waitForWriter(void *self, int count);
    bool wantsWriter_ = false;
    void stopWantingWriter();
    // Marks (or unmarks) the group in the registries of this connection's files, for readers.
    void markGroup(bool open);
    // Before a read: another connection's group of uncommitted writes in a file of this
    // connection is waited for (asked to commit at once), so that the read shows every
    // statement made before it, as it would without groups.
    void waitForOtherGroups();
    friend class WriteGroupKeeper;

public:
    // Catalogue, names and short table work (SqliteCatalogue.cpp).
    QList<CatalogueTable> tableNames() override;
    QList<ColumnDeclaration> columnDeclarations(const QString &table) override;
    QString quoteIdentifier(const QString &name) const override;
    QString placeholder(int position) const override;
    void beginReadOnly() override;
    void endReadOnly() override;
    bool beginTableWork(const QString &table, bool exclusive) override;
    void endTableWork(bool commit) override;

private:
    // A file that is no database, or a damaged one, is refused when the session opens.
    void checkReadable();
};

} // namespace db
