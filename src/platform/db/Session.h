#pragma once
// One engine connection to one catalogue: runs translated statements with bound values,
// reads tables' keys and holds transactions. Connections and recordsets of the data layer
// run on sessions; sessions opened on a connection string are shared through a pool.

#include "platform/db/Recordset.h"
#include "platform/db/SqlTranslator.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

struct QueryResult {
    QList<ColumnInfo> columns;
    std::vector<QVariant> cells; // row-major
    int rowCount = 0;
    long long affected = 0;
};

struct TableInfo {
    QStringList columns;  // as declared
    QList<int> types;     // data type of each column
    QStringList key;      // primary-key columns; empty when the table has none
    QString identity;     // the identity column, if any
};

// What a session is opened on, read from a connection string.
struct SessionTarget {
    EngineKind engine = EngineKind::SQLite;
    QString dataSource;   // the server line ("pg:…" for the server engine)
    QString storedFile;   // the catalogue's file as stored ("D:\DODERI\…\X.mdf")
    QString catalogue;    // upper case
    QString login;
    QString application;  // login and host, for naming lock holders
    int connectTimeout = 0;
    int commandTimeout = 0;
    QString key() const;
};

// Reads the target of a connection string; throws adErrGeneralFailure when it names none.
SessionTarget targetOf(const QString &connectionString);

class Session {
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
    // Runs a translated statement (the recordset adds key columns to its translation).
    QueryResult execute(const Translation &t, const QVariantList &params, const QString &original)
    {
        return run(t, params, original);
    }
    // Runs a statement already in the engine's own dialect (schema work, lock queries).
    virtual QueryResult executeNative(const QString &sql, const QVariantList &params = {}) = 0;

    virtual TableInfo tableInfo(const QString &catalogue, const QString &table) = 0;
    // The hidden column that names a row of a table without a key.
    virtual QString rowIdColumn() const = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    virtual void setCommandTimeout(int seconds) = 0;
    // The engine's name for the other connection's process; used to name lock holders.
    virtual bool alive() const = 0;

protected:
    // Table descriptions are cached per engine database, catalogue and table.
    TableInfo cachedTableInfo(const QString &catalogue, const QString &table, const std::function<TableInfo()> &load);
    virtual QueryResult run(const Translation &t, const QVariantList &params, const QString &original) = 0;

    SessionTarget target_;
};

// Opens a session on a target (engine chosen by the data source).
std::shared_ptr<Session> openSession(const SessionTarget &target);
// A session from the pool for a connection string: returned to the pool when released,
// unless a transaction is still open on it.
std::shared_ptr<Session> pooledSession(const QString &connectionString);
// The command time-out of pooled sessions whose connection string names none.
void setDefaultCommandTimeout(int seconds);
// Empties the pool (tests, change of installation).
void clearSessionPool();

// Test hook: replaces how sessions are opened (nullptr restores the engines).
using SessionOpener = std::function<std::shared_ptr<Session>(const SessionTarget &)>;
void setSessionOpener(SessionOpener opener);

// Invalidates cached table descriptions (after a table was created, dropped or altered).
void forgetTableInfo();

} // namespace db
