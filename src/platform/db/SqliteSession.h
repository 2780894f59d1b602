#pragma once
// The embedded engine: each catalogue is one database file at the host path of its stored
// path; other catalogues are attached on demand under their names.

#include "platform/db/Session.h"

#include <QElapsedTimer>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class SqliteSession final : public Session {
public:
    explicit SqliteSession(const SessionTarget &target);
    ~SqliteSession() override;

    QueryResult executeNative(const QString &sql, const QVariantList &params = {}) override;
    TableInfo tableInfo(const QString &catalogue, const QString &table) override;
    QString rowIdColumn() const override { return QStringLiteral("rowid"); }
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return logicalTransaction_; }
    void setCommandTimeout(int seconds) override { commandTimeout_ = seconds; }
    bool alive() const override { return db_ != nullptr; }

    sqlite3 *handle() const { return db_; }
    // Registers zdate, concat, month, year and day on a raw handle (also used by tools).
    static void registerFunctions(sqlite3 *db);

protected:
    QueryResult run(const Translation &t, const QVariantList &params, const QString &original) override;

private:
    sqlite3_stmt *prepare(const QString &sql, const QString &original);
    void attach(const QString &catalogue);
    [[noreturn]] void fail(int rc, const QString &sql);
    QueryResult step(sqlite3_stmt *stmt, const QVariantList &params, const QString &original);

    sqlite3 *db_ = nullptr;
    QString hostFile_;
    QHash<QString, sqlite3_stmt *> statements_;
    QStringList attached_;
    bool logicalTransaction_ = false;
    bool writeTransaction_ = false;
    int commandTimeout_ = 0;
    QElapsedTimer clock_;
};

} // namespace db
