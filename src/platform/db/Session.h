#pragma once
// One engine connection to one catalogue: runs translated statements with bound values,
// reads tables' keys and holds transactions. Connections and recordsets of the data layer
// run on sessions; sessions opened on a connection string are shared through a pool.

#include "platform/db/EngineCatalogue.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowLocks.h"
#include "platform/db/RowsAppend.h"
#include "platform/db/SqlTranslator.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db
{

class RowData;

struct QueryResult {
    QList<ColumnInfo> columns;
    // Row-major. A QList, not a std::vector: it grows in place (realloc) while rows are read,
    // which keeps reading large results cheap.
    QList<QVariant> cells;
    int rowCount = 0;
    long long affected = 0;
};

struct TableInfo {
    QStringList columns; // as declared
    QList<int> types;    // data type of each column
    QStringList key;     // primary-key columns; empty when the table has none
    QString identity;    // the identity column, if any
};

// What a session is opened on, read from a connection string.
struct SessionTarget {
    EngineKind engine = EngineKind::SQLite;
    QString dataSource; // the server line ("pg:…" for the server engine)
    QString storedFile; // the catalogue's file as stored ("D:\DODERI\…\X.mdf")
    QString catalogue;  // upper case
    QString login;
    QString application; // login and host, for naming lock holders
    int connectTimeout = 0;
    int commandTimeout = 0;
    QString key() const;
};

// Why rows are claimed (Session::claimRows).
enum class RowClaim {
    Check, // a write outside a transaction: the rows must not be held by another connection
    Write, // a write inside a transaction: the rows it changes stay locked until the end
    Lock,  // a lock request inside a transaction: a pessimistic read, or a record written unchanged
};

// Reads the target of a connection string; throws adErrGeneralFailure when it names none.
SessionTarget targetOf(const QString &connectionString);

class Session;

// A read sent now whose rows are collected later (Session::executeLater). The server engine
// sends it at once and reads its answer when result() asks for it, or when the session is
// asked for anything else first; an engine that cannot runs it at once and keeps its rows.
// Its failure is thrown by result(), not by the session's other requests. Dropped before
// result(), it is read and forgotten, and the session goes on as if it had not been sent.
class PendingRead
{
public:
    PendingRead() = default;
    ~PendingRead();
    PendingRead(const PendingRead &) = delete;
    PendingRead &operator=(const PendingRead &) = delete;

    // The rows, once the engine has answered; throws the read's failure.
    QueryResult result();
    // The engine has not answered yet (the session still has it in flight).
    bool waiting() const { return session_ != nullptr; }

    // What the session that ran the read records (run at once, or answered later).
    void setRows(QueryResult rows)
    {
        rows_ = std::move(rows);
        session_ = nullptr;
    }
    void setFailure(std::exception_ptr failure)
    {
        failure_ = std::move(failure);
        session_ = nullptr;
    }
    void setWaitingOn(Session *session) { session_ = session; }

private:
    Session *session_ = nullptr; // the session that has the read in flight
    QueryResult rows_;
    std::exception_ptr failure_;
};

class Session
{
public:
    explicit Session(SessionTarget target) : target_(std::move(target)) {}
    virtual ~Session() = default;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const SessionTarget &target() const { return target_; }
    EngineKind engine() const { return target_.engine; }
    const QString &catalogue() const { return target_.catalogue; }

    // Translates and runs one statement of the system's dialect.
    QueryResult execute(const QString &sql, const QVariantList &params = {});
    // The same for a read whose rows the caller needs later: the server engine sends it now
    // and goes on, so that a read on another session (or other work of the client) overlaps
    // it; result() waits for its rows. One read is in flight per session: another request on
    // the session (another read sent later included) reads its answer first. A read that
    // cannot go that way (behind writes sent without waiting, not prepared yet, or on an
    // engine that cannot) runs at once, as execute() does; a failure of a write sent before
    // it is then thrown by this call, as by any next request.
    std::shared_ptr<PendingRead> executeLater(const QString &sql, const QVariantList &params = {});
    // Runs an INSERT of one row of the system's dialect and gives what the engine put in
    // `column` (a plain column name: the identity, a default) of the row it added, taken from
    // the insert itself: a later read (the highest key of the document) could meet another
    // connection's row added meanwhile.
    QVariant executeInsert(const QString &sql, const QVariantList &params, const QString &column);
    // Runs a translated statement (the recordset adds key columns to its translation).
    QueryResult execute(const Translation &t, const QVariantList &params, const QString &original)
    {
        checkValueCount(t);
        return run(t, params, original);
    }
    // The same, with the rows read into `rows` (recordsets): the result carries the columns
    // and the row count, no cells.
    QueryResult executeRows(const Translation &t, const QVariantList &params, const QString &original, RowData &rows)
    {
        checkValueCount(t);
        return runRows(t, params, original, rows);
    }
    // A statement of the dialect carries at most maxStatementValues values on either engine
    // (the server engine's protocol counts them in 16 bits): one with more is refused before
    // anything of it is sent, and the transaction goes on.
    static void checkValueCount(const Translation &t);
    // A write of the open transaction whose answer the caller does not need: the server engine
    // sends it at once and reads its answer with the session's next request, so that several
    // writes and the read after them cost one round trip. Its failure is thrown by this call or
    // by that next request, which then has not run (the transaction goes on as it was before
    // the write; the writes before it are kept). Outside a transaction it runs as execute().
    virtual void executeWithoutWaiting(const QString &sql, const QVariantList &params = {}) { execute(sql, params); }
    // The writes this session has sent without waiting (a write's number is the count once it
    // is sent), and the number of the last of them that failed (0: none). A caller that sent
    // some tells their failure, thrown by a later request, as its own. An engine that runs
    // such a write at once counts none.
    virtual quint64 writesSent() const { return 0; }
    virtual quint64 lastFailedWrite() const { return 0; }
    // Runs a statement already in the engine's own dialect (schema work, lock queries).
    virtual QueryResult executeNative(const QString &sql, const QVariantList &params = {}) = 0;
    // Many rows written into `table` (named as a statement of the system's dialect names it)
    // the engine's fastest way, in the session's transaction when it has one. A failure of a
    // row is thrown by the append's add() or finish(), or by the session's next request when
    // that ends the append first; the caller then rolls the transaction back (which rows were
    // written is not told). An append dropped before finish() writes no row it still holds.
    // The session outlives its appends (Connection::appendRows keeps it alive for them).
    virtual std::unique_ptr<RowsAppend> appendRows(const QString &table, const QStringList &columns)
    {
        return std::make_unique<StatementRowsAppend>(*this, table, columns);
    }

    virtual TableInfo tableInfo(const QString &catalogue, const QString &table) = 0;
    // The hidden column that names a row of a table without a key.
    virtual QString rowIdColumn() const = 0;

    // A transaction that may wait on a user: a record held while it is edited. On the embedded
    // engine each of its writes is committed at once with its undo beside it, so the file's
    // single writer is never held while the user types.
    virtual void begin() = 0;
    // A transaction that waits on nobody (a posting, a rebuild, a generation, an import, a
    // purge): the embedded engine runs it as one write transaction of its own, from its first
    // write to its end, with no undo log; the rows it writes are claimed as an edit
    // transaction's are, so that their holders are refused and named alike.
    virtual void beginEngine() { begin(); }
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    virtual void setCommandTimeout(int seconds) = 0;
    // Gives the session back the program's lock time-out (refused at once), should a statement
    // have set another one (a session handed out by the pool starts with it).
    virtual void resetLockTimeout() {}
    // The engine connection is still usable.
    virtual bool alive() const = 0;

    // Row locks (the lock routines' records). A row held by another connection throws the
    // lock conflict (adErrTimeout, native 1222) at once, unless both transactions wait on
    // nobody (engine transactions): then the request waits for the row up to the engine lock
    // wait (engineLockWait), and is refused when that runs out (lockWaitRanOut). The embedded engine
    // keeps them in its lock registry and drops them at commit and rollback; the server
    // engine takes them itself (FOR UPDATE NOWAIT, and the rows its writes change), so the
    // default does nothing. An empty catalogue is the session's own.
    virtual void claimRows(const QString &catalogue, const QString &table, const QList<QVariantList> &keys,
                           RowClaim claim);
    // The caller is about to take the next number of `table` (the highest + 1 of a column of
    // it: a document's number, a register's protocol, a journal's registration number) inside
    // the open transaction, and to write it there: from here to the end of the transaction
    // other transactions taking numbers of that table wait for this one (refused at once when
    // it waits on a user, naming it), so that two never take one number and a number given
    // back by a rollback is taken by the next. On the server engine the table's identity goes
    // on from its highest row, which a rollback does not give back by itself. Outside a
    // transaction it does nothing. An empty catalogue is the session's own.
    virtual void holdNumbering(const QString &catalogue, const QString &table)
    {
        (void)catalogue;
        (void)table;
    }
    // Names the session anew (login@host, once the user has logged in), for the holder of the
    // locks it takes from now on.
    virtual void relabel(const QString &application) { target_.application = application; }
    // The connection that holds the lock which refused this session's last request (its
    // database, login and host); empty when it cannot be told.
    virtual std::optional<LockHolder> lockHolder() { return std::nullopt; }
    // Another connection holds a lock on a row of the table.
    virtual bool tableLocked(const QString &catalogue, const QString &table) = 0;
    // What the caller knows of the rows a refused request was for: the table as the engine
    // names it and the keys of the rows asked for (none when not known).
    void noteRefusedRows(const QString &catalogue, const QString &table, const QString &tableRef,
                         const QStringList &keyColumns, const QList<QVariantList> &keys);
    // An expression, over the key columns of a row of `table` of `catalogue` (empty: the
    // session's own), that a statement taking the row's lock evaluates to make its holder known
    // to others; empty when the engine needs none (the server engine: an advisory lock of the
    // transaction named by the row).
    virtual QString lockTagExpression(const QString &catalogue, const QString &table,
                                      const QStringList &keyColumns) const
    {
        (void)catalogue;
        (void)table;
        (void)keyColumns;
        return {};
    }
    // The same for a write inside the open transaction, which it counts: the server engine
    // names the table instead of the row once the transaction has written many rows of it.
    virtual QString writeTagExpression(const QString &catalogue, const QString &table, const QStringList &keyColumns)
    {
        return lockTagExpression(catalogue, table, keyColumns);
    }

    // Runs a statement that reads past locked rows ("WITH (READPAST)"): an UPDATE or DELETE
    // leaves the rows that another connection holds as they are, instead of being refused.
    virtual QueryResult executeSkippingLocked(const Translation &t, const QVariantList &params, const QString &original)
    {
        return run(t, params, original);
    }
    // A SELECT that locks the rows it reads inside a transaction, in the engine's terms (the
    // server engine locks in the statement; the embedded engine claims rows afterwards).
    virtual QString lockingRead(const QString &sql) const { return sql; }
    // A number that changes whenever another connection commits a change to a catalogue this
    // session reads (the embedded engine, which claims the rows it read after reading them:
    // an unchanged number proves the rows read are still as they are); none when the engine
    // cannot tell.
    virtual std::optional<qint64> dataVersion() { return std::nullopt; }

protected:
    // Table descriptions are cached per engine database, catalogue and table.
    TableInfo cachedTableInfo(const QString &catalogue, const QString &table, const std::function<TableInfo()> &load);
    // The description in the cache, without reading the engine's catalogue (none when absent).
    std::optional<TableInfo> cachedTableInfoOnly(const QString &catalogue, const QString &table);
    // Moves on whenever the cached descriptions are forgotten (forgetTableInfo): a description
    // taken from the cache stays what the cache holds until then.
    static quint64 tableInfoGeneration();
    QString tableInfoKey(const QString &catalogue, const QString &table);
    virtual QueryResult run(const Translation &t, const QVariantList &params, const QString &original) = 0;
    // A read sent now and answered later (executeLater); by default run at once.
    virtual std::shared_ptr<PendingRead> runLater(const Translation &t, const QVariantList &params,
                                                  const QString &original);
    // Reads the answer of `read`, which this session has in flight.
    virtual void collect(PendingRead &read) { (void)read; }
    friend class PendingRead;
    // By default the cells of run() moved into `rows`.
    virtual QueryResult runRows(const Translation &t, const QVariantList &params, const QString &original,
                                RowData &rows);

    SessionTarget target_;
    struct RefusedRow {
        QString catalogue; // empty: the session's own
        QString table;
        QString tableRef;
        QStringList keyColumns;
        QList<QVariantList> keys;
        // A refused statement's own condition ("WHERE …" in the engine's terms) and the
        // values it takes: the rows it was for, when the keys are not known.
        QString condition;
        QVariantList conditionValues;
    };
    RefusedRow refused_;

private:
    QString cachePlace_; // what tells this session's installation apart in the table cache
    // The translations of the statements this session ran, by their text as written: the
    // translator's shared cache is asked once per text (forgetTableInfo drops them all).
    struct OwnTranslation {
        Translation translation;
        bool readsPast = false; // an UPDATE or DELETE that reads past locked rows
        quint64 generation = 0;
    };
    QHash<QString, std::shared_ptr<const OwnTranslation>> translations_;
    // The translation of a text, made once per text.
    std::shared_ptr<const OwnTranslation> ownTranslation(const QString &sql);

public:
    // The engine's own catalogue, names and short table work: what callers outside the
    // data layer ask of an engine without knowing which one runs.

    // The user tables of the session's catalogue, ordered by engine name.
    virtual QList<CatalogueTable> tableNames() = 0;
    // The columns of a table of the session's catalogue; none when the table is missing.
    virtual QList<ColumnDeclaration> columnDeclarations(const QString &table) = 0;
    // A name quoted for statements run through executeNative.
    virtual QString quoteIdentifier(const QString &name) const = 0;
    // The placeholder of the n-th (from 1) bound value in statements run through executeNative.
    virtual QString placeholder(int position) const = 0;
    // Makes the transaction just begun read-only (the statements the user types run in
    // one); endReadOnly, after its rollback, gives the session its writes back.
    virtual void beginReadOnly() = 0;
    virtual void endReadOnly() = 0;
    // A short transaction of this session that holds the table against other connections'
    // writes (against their reads too when `exclusive`), taken at once or not at all:
    // false, with nothing held, when another connection holds the table or a row of it.
    // endTableWork commits or rolls it back.
    virtual bool beginTableWork(const QString &table, bool exclusive) = 0;
    virtual void endTableWork(bool commit) = 0;
    // The kinds of the columns of the tables a statement names (for its translation).
    ColumnKinds columnKinds();
};

// Opens a session on a target (engine chosen by the data source).
std::shared_ptr<Session> openSession(const SessionTarget &target);
// A session from the pool for a connection string: returned to the pool when released,
// unless a transaction is still open on it.
std::shared_ptr<Session> pooledSession(const QString &connectionString);
// The command time-out of pooled sessions whose connection string names none.
void setDefaultCommandTimeout(int seconds);
// How long a transaction that waits on nobody (an engine transaction) waits for a row, or a
// table's numbering, that another such transaction holds, before it is refused (seconds; the
// installation's setting). Sessions opened afterwards take it.
void setEngineLockWait(int seconds);
int engineLockWait();
inline constexpr int defaultEngineLockWait = 10;
// Empties the pool, closing its idle sessions (tests, change of installation, the end of the
// program).
void clearSessionPool();

// Test hook: replaces how sessions are opened (nullptr restores the engines).
using SessionOpener = std::function<std::shared_ptr<Session>(const SessionTarget &)>;
void setSessionOpener(SessionOpener opener);

// Invalidates cached table descriptions (after a table was created, dropped or altered).
void forgetTableInfo();

} // namespace db
