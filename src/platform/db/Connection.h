#pragma once
// The connection of the data layer: one session on one catalogue, with its own
// transaction. Statements run on it see its transaction; recordsets opened on its
// connection string run on sessions of their own.

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowLocks.h"
#include "platform/db/RowsAppend.h"

#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace db
{

class Session;

enum CursorLocation { adUseServer = 2, adUseClient = 3 };
enum IsolationLevel { adXactSerializable = 1048576, adXactReadCommitted = 4096 };
enum ConnectMode { adModeReadWrite = 3 };

class Connection
{
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // A connection object on a session already open (a recordset's active connection):
    // its transaction is that session's. Errors go to `errors` when given.
    static std::shared_ptr<Connection> onSession(std::shared_ptr<Session> session, const QString &connectionString,
                                                 std::shared_ptr<Errors> errors = nullptr);

    QString ConnectionString;
    int ConnectionTimeout = 15;
    int CommandTimeout = 30;
    int CursorLocation = adUseServer;
    int IsolationLevel = adXactSerializable;
    int Mode = adModeReadWrite;

    // Opens on `connectionString` (or the ConnectionString member when empty).
    void Open(const QString &connectionString = QString());
    void Close();
    int State() const;
    // Runs a statement; rows it returns are dropped unless `rows` is given.
    long long Execute(const QString &sql, const QVariantList &params = {});
    RecordsetPtr OpenRecordset(const QString &sql, const QVariantList &params = {});
    // Many rows written into one table the engine's fastest way (Session::appendRows), in the
    // connection's transaction when it has one; failures land in Errors as a statement's do.
    std::unique_ptr<RowsAppend> appendRows(const QString &table, const QStringList &columns);

    void BeginTrans();
    // A transaction that waits on nobody: postings, rebuilds, generations, imports and purges,
    // which show nothing until it has ended (Session::beginEngine).
    void BeginEngineTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;

    Errors &errors() { return *errors_; }
    // The Errors collection as a recordset opened on the connection keeps it: the failures of
    // its writes land there too, for as long as the connection lives.
    std::weak_ptr<Errors> sharedErrors() const { return errors_; }
    // The session the connection runs on; throws 3704 when closed.
    std::shared_ptr<Session> session() const;
    QString catalogue() const;
    // Names the connection anew ("login@host"): its connection string's Application Name and
    // the holder its locks name from now on.
    void relabel(const QString &application);
    // The connection that holds the lock which refused this connection's last request: its
    // database, login and host (empty when it cannot be told). Runs the engine's query.
    std::optional<LockHolder> lockHolder();
    // Before the open transaction takes the next number of `table` ("tbPNota26", or
    // "CAT.dbo.table" of another catalogue) and writes it: the table's numbering is held to the
    // transaction's end (Session::holdNumbering).
    void holdNumbering(const QString &table);

private:
    template <typename F> auto guarded(F &&f) -> decltype(f());

    std::shared_ptr<Session> session_;
    std::shared_ptr<Errors> errors_ = std::make_shared<Errors>();
};

using ConnectionPtr = std::shared_ptr<Connection>;

} // namespace db
