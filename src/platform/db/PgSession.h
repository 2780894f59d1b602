#pragma once
// The server engine: one database per installation, one schema per catalogue (the
// catalogue's name in lower case). The data source is "pg:" followed by connection
// keywords; login and password are passed as keywords of their own.

#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <QVarLengthArray>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db
{

class PgSession final : public Session
{
public:
    explicit PgSession(const SessionTarget &target);
    ~PgSession() override;

    QueryResult executeNative(const QString &sql, const QVariantList &params = {}) override;
    // Inside a transaction, a statement already prepared on the server is sent with its
    // savepoint and not waited for; the first time (or with a byte array bound) it runs as
    // execute() does.
    void executeWithoutWaiting(const QString &sql, const QVariantList &params = {}) override;
    quint64 writesSent() const override { return writesSent_; }
    quint64 lastFailedWrite() const override { return lastFailedWrite_; }
    TableInfo tableInfo(const QString &catalogue, const QString &table) override;
    QString rowIdColumn() const override { return QStringLiteral("ctid"); }
    void begin() override;
    void beginEngine() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return transaction_; }
    void setCommandTimeout(int seconds) override;
    void resetLockTimeout() override;
    bool alive() const override;
    std::optional<LockHolder> lockHolder() override;
    void holdNumbering(const QString &catalogue, const QString &table) override;
    void relabel(const QString &application) override;
    bool tableLocked(const QString &catalogue, const QString &table) override;
    QString lockTagExpression(const QString &catalogue, const QString &table,
                              const QStringList &keyColumns) const override;
    QString writeTagExpression(const QString &catalogue, const QString &table, const QStringList &keyColumns) override;
    QueryResult executeSkippingLocked(const Translation &t, const QVariantList &params,
                                      const QString &original) override;
    // Rows copied into the table (COPY … FROM STDIN) while the client makes the next ones;
    // fewer rows than one multi-row statement holds go as that statement.
    std::unique_ptr<RowsAppend> appendRows(const QString &table, const QStringList &columns) override;
    QString lockingRead(const QString &sql) const override;

    pg_conn *handle() const { return conn_; }
    // Drops the cached declared column names (after tables were created).
    static void forgetDeclaredNames();
    int backendPid() const;

protected:
    QueryResult run(const Translation &t, const QVariantList &params, const QString &original) override;
    // A plain read already prepared on the server is sent with its sync point and not waited
    // for; its answer is read by collect() or by the session's next request. Any other read,
    // and one behind writes sent without waiting, runs at once.
    std::shared_ptr<PendingRead> runLater(const Translation &t, const QVariantList &params,
                                          const QString &original) override;
    void collect(PendingRead &read) override;
    // The cells read straight into `rows`, without a value made for each.
    QueryResult runRows(const Translation &t, const QVariantList &params, const QString &original,
                        RowData &rows) override;

private:
    // The values bound to a run of a statement, as the server takes them (kept on the stack
    // for the usual number of values: a statement runs many times a second).
    struct BoundValues {
        explicit BoundValues(int n) : texts(n), values(n, nullptr), lengths(n, 0), formats(n, 0) {}
        QVarLengthArray<QByteArray, 48> texts;
        QVarLengthArray<const char *, 48> values;
        QVarLengthArray<int, 48> lengths;
        QVarLengthArray<int, 48> formats;
    };
    // The read sent by runLater whose answer is not read yet (one at a time), with what
    // reading it needs. Every other request of the session reads it first.
    struct ReadInFlight {
        PendingRead *read = nullptr;
        QString sql;       // as translated
        QString statement; // as prepared (withoutIdleLikeRanges)
        QVariantList params;
        QHash<QString, QString> names;
        bool opened = false;  // it began the server's transaction
        bool guarded = false; // under the statement savepoint
    };
    std::optional<ReadInFlight> readInFlight_;
    // Reads the answer of the read in flight into its PendingRead (rows or failure); the
    // transaction goes on as if a failed read had not run. With `behind` (>= 0), a round trip
    // of that many answers was sent after the read: its answers are read too, into
    // `behindResults`, out of the pipeline; false when the read failed (nothing sent behind it
    // ran: its answers are dropped).
    bool collectReadInFlight(int behind = -1, std::vector<pg_result *> *behindResults = nullptr);
    // With `rows`, the cells go there and the result carries none.
    QueryResult exec(const QString &sql, const QVariantList &params, const QHash<QString, QString> *names,
                     RowData *rows = nullptr);
    [[noreturn]] void fail(pg_result *res, const QString &sql);
    // The error of a failed result, as fail() throws it.
    DbException failure(pg_result *res, const QString &sql);
    // Notes which rows a refused statement (or copy) was for: its table and condition, so that
    // lockHolder finds the holder also when no recordset named the keys.
    void noteRefusedStatement(const QString &sql, const QVariantList &params);
    // A statement that failed is undone: the transaction goes on as if it had not run (the
    // statement savepoint, when `guarded`), or ends when the statement `opened` it.
    void undoStatement(bool opened, bool guarded);
    void simple(const char *sql);
    // Statements sent in one round trip (pipeline): the results of `queries` statements up
    // to their sync point, one per statement (null where none came); the answers to ends of
    // transactions sent earlier without waiting come first and are dropped, then those of the
    // writes sent without waiting (a failure among them is kept in failedWrite_).
    std::vector<pg_result *> readPipeline(int queries);
    // Reads what was sent without waiting and leaves the pipeline: the connection can run
    // statements one by one again. A write's failure is kept for the next request.
    void settle();
    // Writes sent without waiting (executeWithoutWaiting), in the order sent, after any ends
    // of transactions: each one's statement, values and the number of answers it takes.
    struct SentWrite {
        QString sql;
        QVariantList params;
        bool opened = false; // it began the server's transaction
        int answers = 1;
        quint64 number = 0; // writesSent_ once it was sent
    };
    std::vector<SentWrite> sentWrites_;
    quint64 writesSent_ = 0;
    quint64 lastFailedWrite_ = 0;
    // The first sent write that failed, with its answer, read but not yet undone.
    std::optional<std::pair<SentWrite, pg_result *>> failedWrite_;
    // Out of the pipeline: the failed write undone (the transaction as it was before it) and its
    // error kept in writeFailure_, which the session's next request throws.
    void undoFailedWrite();
    std::optional<DbException> writeFailure_;
    void throwWriteFailure();
    // After a round trip: when a write sent before its statements failed (so that they did not
    // run), their `results` are dropped and the write, undone, is thrown.
    void throwFailedWrite(const std::vector<pg_result *> &results);
    // The rows a refused sent write was for (lockHolder), kept apart from refused_: the request
    // that threw the refusal may note its own rows.
    std::optional<RefusedRow> writeRefusal_;
    // The next statement exec runs is sent without waiting (executeWithoutWaiting).
    bool sendWithoutWaiting_ = false;
    // Transaction and savepoint commands, prepared once per connection and sent by name.
    void prepareCommands();
    int sendCommand(const char *text);
    QHash<QByteArray, QByteArray> preparedCommands_; // by text
    // Ends the server transaction without waiting for the answer (read at the next use).
    void endWithoutWaiting(const char *command);
    // Reads what other connections of this thread sent without waiting: a lock they released
    // is free before this connection asks the server for anything.
    void settleOthers();

    // Copying rows into a table (PgRowsAppend.cpp). While a copy is open the connection
    // takes nothing else: any other request ends it first, keeping its rows.
    friend class PgRowsAppend;
    // Starts `copy` (a COPY … FROM STDIN) as a statement of the transaction would run;
    // returns the copy's number.
    int startCopy(const QByteArray &copy, const QString &original);
    // Adds one row of `width` values to the open copy.
    void copyRow(const QVariantList &row, qsizetype width);
    // The row as a line of the copy's text format at the end of the rows not yet sent.
    void appendCopyLine(const QVariantList &row, qsizetype width);
    // Ends the open copy: its rows are written (`keep`; a failure is thrown) or dropped.
    void endCopy(bool keep);
    void endOpenCopy(bool keep)
    {
        if (copying_)
            endCopy(keep);
    }
    bool copying_ = false;
    int copyNumber_ = 0;
    bool copyOpened_ = false;  // the copy began the server's transaction
    bool copyGuarded_ = false; // the copy runs under the statement savepoint
    bool copyTimed_ = false;   // the command time-out was lifted for the copy
    // The statement that gives the server the command time-out.
    QByteArray statementTimeoutCommand() const;
    QString copyOriginal_;
    QString copyTable_;     // the table the copy adds rows to, as it names it
    QByteArray copyBuffer_; // rows not yet handed to the client library

    pg_conn *conn_ = nullptr;
    struct Prepared {
        QByteArray name;
        int parameters = 0;
        bool plainRead = false; // a SELECT that changes nothing (isPlainRead)
        // a plain read that ends in LIMIT 0: it returns its columns and never a row
        bool readsNoRow = false;
        // a schema statement (ALTER, CREATE, DROP, …): it may change a table's columns
        bool changesSchema = false;
        // the schema changes known when its columns were last read (schemaChanges_,
        // Session::tableInfoGeneration())
        int schemaChangesRead = -1;
        quint64 tableInfoRead = 0;
        bool setsLockTimeout = false;
        bool onServer = false; // prepared on the server (else in the round trip that runs it)
        // an INSERT: the table it adds rows to, as the statement names it (else empty)
        QString growsTable;
        // The types the server gave its values, asked for once a byte array is bound to it: a
        // value of a binary column goes as its bytes, not as text.
        std::vector<unsigned int> parameterTypes;
        bool parameterTypesKnown = false;
        // The columns of its results as last read, with the names they were read under: a
        // statement run again returns the same columns, which need not be named again.
        QList<ColumnInfo> columns;
        std::vector<int> types;
        std::vector<unsigned int> columnTypes; // as the server sent them (type, modifier)
        std::vector<int> columnModifiers;
        std::vector<QByteArray> rawNames;
        QHash<QString, QString> columnNames;
        bool namedByStatement = false;
        int namesGeneration = -1;
        bool columnsRead = false;
    };
    // A statement not yet prepared on the server: its name and the number of values it takes.
    Prepared newStatement(const QString &sql);
    Prepared &prepare(const QString &sql, const QVariantList &params);
    // The values of a run of `stmt`, as the server takes them.
    void bindValues(Prepared &stmt, const QVariantList &params, BoundValues &bound);
    // The columns and rows of an answer of `stmt` (freed here); with `rows`, the cells go
    // there and the result carries none.
    QueryResult resultOf(Prepared &stmt, pg_result *res, const QHash<QString, QString> *names, RowData *rows);
    // The type the server gave the statement's value `index` (asked for once per statement).
    unsigned int parameterType(Prepared &stmt, int index);
    // The columns of a result of `stmt`, named as the statement wrote them or as declared.
    void readColumns(Prepared &stmt, pg_result *res, const QHash<QString, QString> *names);
    [[noreturn]] void failStatement(pg_result *res, const QString &sql);

    QHash<QString, Prepared> prepared_;

    // Plans kept right as tables grow (PgPlanGrowth.cpp). The server keeps one plan for a
    // statement run often, made for the table as it was then: a plan made while a table was
    // nearly empty reads it whole, and keeps doing so while the table grows. Each session
    // counts the rows it adds to a table; once they reach the rows the table's statistics
    // counted (or a floor, for a table counted nearly empty), the statements that read the
    // table are planned again, and the table's statistics are taken again as soon as no
    // transaction is open, so that every session's plans follow.
    struct TableGrowth {
        qint64 added = 0;       // rows added by this session since the table's plans were made again
        qint64 checkAt = 0;     // `added` at which the table is looked at again
        double counted = -1;    // rows the table held when its plans were made again (-1: not asked yet)
        QByteArray analyzed;    // the table's name for ANALYZE, quoted
        QString relation;       // the table's name as the server keeps it
        bool notATable = false; // the server knows no table of that name
    };
    QHash<QString, TableGrowth> growth_; // by the name the INSERT gives
    bool growthDue_ = false;             // a table reached the rows at which it is looked at again
    bool keepingPlans_ = false;
    // tables whose statistics are taken once no transaction is open: (quoted name, relation)
    QList<std::pair<QByteArray, QString>> analysesDue_;
    QList<QByteArray> staleStatements_; // statements forgotten, to be deallocated on the server
    // `rows` added to `table` (as an INSERT names it) by a statement of this session.
    void noteAdded(const QString &table, qint64 rows);
    // Plans the statements of the tables that grew again; takes the statistics due when no
    // transaction is open. Never throws.
    void keepPlansRight();
    // Forgets the statements whose text names `relation`: the next run prepares them anew.
    void forgetPlansOf(const QString &relation);
    // The commit itself (commit() then takes the statistics due).
    void commitTransaction();
    // Tables whose columns may have changed since a statement was described: a schema
    // statement this connection ran (the session's own commands in simple() never are one), or a kept plan the server
    // refused for that reason. A read of no row described before the last one asks the server again.
    int schemaChanges_ = 0;
    int statementCount_ = 0;
    // The transaction of the connection (BeginTrans) and the server's: the server's begins
    // with the first statement sent inside it, in the same round trip.
    bool transaction_ = false;
    bool serverTransaction_ = false;
    // The transaction waits on nobody (an engine transaction): its beginning carries the mark
    // that tells other transactions so, and it waits a while for a lock another such
    // transaction holds (waitingForHolders).
    bool engine_ = false;
    // Runs a statement (`run` on its text); an engine transaction refused by a lock that is no
    // user's waits for it on the server, a slice at a time, and runs it again, up to the engine
    // lock wait; a user's lock refuses it at once. A statement that waits for table locks
    // (waitsForTableLocks) waits so for the lock that refused it, whoever holds it. The holder
    // it met is kept for lockHolder(). A request outside an engine transaction is refused at
    // once, naming the holder of the rows it asked for (namingTheRowsHolder).
    template <typename Run> QueryResult waitingForHolders(const QString &sql, const QVariantList &params, Run &&run);
    // A refused request of a user (`refusal`, its rows noted in refused_): the holder of those
    // very rows is read at once, from the tag the holder took on them, and kept for
    // lockHolder(); when no connection holds their tag, the holder has ended since the refusal
    // (or is taking the row this moment), and the request is made again, up to a few times,
    // instead of naming nobody. Returns what the request gives once granted; else throws the
    // last refusal.
    template <typename Run>
    QueryResult namingTheRowsHolder(const QString &sql, const QVariantList &params, Run &&run,
                                    std::exception_ptr refusal);
    // The connection that holds the tag of the rows refused_ names (by their keys, else by the
    // refused statement's condition); none when no other connection does.
    std::optional<LockHolder> rowTagHolder();
    // The statement can meet no workstation's record, only the lock of a whole table held for a
    // moment (the server's maintenance of its own catalogues, another connection changing a
    // table's columns): a plain read that locks no row, while the program's lock time-out is in
    // force (a statement that set one of its own keeps it).
    bool waitsForTableLocks(const QString &sql) const;
    // Runs `request` with the server waiting up to `ms` for a lock (0 or less: the time-out as
    // it is), then gives the program's time-out back, whether the request ran or failed.
    template <typename Request> QueryResult waitingUpTo(qint64 ms, Request &&request);
    // Prepares `statement` (a request refused while it was prepared), waiting for the lock of a
    // whole table that refused it as a plain read waits.
    void preparePastTableLock(const QString &statement, const QVariantList &params);
    std::optional<LockHolder> knownHolder_;
    // A statement of the transaction may have changed data (not a plain SELECT): its commit
    // waits for the server's answer. A transaction that only read and locked rows has nothing
    // to lose at its end, which is sent without waiting.
    bool transactionWrote_ = false;
    QHash<QString, int> taggedWrites_; // writes of the open transaction that tagged a row, by tagged table
    // The name a tag gives `table` of `catalogue` (empty: the session's own): its schema and
    // name, so that two companies' tables of one name never tag alike.
    QString taggedTable(const QString &catalogue, const QString &table) const;
    int unreadEnds_ = 0; // ends of transactions sent without waiting (no sync yet), answers unread
    int commandTimeout_ = -1;
    bool lockTimeoutSet_ = false; // a statement set a lock time-out other than the program's
    QString schema_;

public:
    // Catalogue, names and short table work (PgCatalogue.cpp).
    QList<CatalogueTable> tableNames() override;
    QList<ColumnDeclaration> columnDeclarations(const QString &table) override;
    QString quoteIdentifier(const QString &name) const override;
    QString placeholder(int position) const override;
    void beginReadOnly() override;
    void endReadOnly() override;
    bool beginTableWork(const QString &table, bool exclusive) override;
    void endTableWork(bool commit) override;
};

// The table a statement adds rows to, as it names it ("INSERT INTO t …", "COPY t … FROM
// STDIN"); empty for any other statement.
QString tableRowsAreAddedTo(const QString &statement);

// The text a value is sent to the server as (bound values, copied rows); not for Null.
QByteArray pgValueText(const QVariant &v);

// Connection keywords of a "pg:…" data source, password excluded, as pairs.
QList<QPair<QByteArray, QByteArray>> postgresKeywords(const QString &dataSource);

} // namespace db
