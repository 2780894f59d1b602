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
    void claimRows(const QString &catalogue, const QString &table, const QList<QVariantList> &keys,
                   RowClaim claim) override;
    std::optional<LockHolder> lockHolder() override { return lastHolder_; }
    bool tableLocked(const QString &catalogue, const QString &table) override;
    // Row locks this session holds (tests, benchmark).
    int heldRowLocks() const;

    sqlite3 *handle() const { return db_; }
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

    sqlite3 *db_ = nullptr;
    QString hostFile_;
    QHash<QString, sqlite3_stmt *> statements_;
    QStringList attached_;
    bool logicalTransaction_ = false;
    bool writeTransaction_ = false;
    // The transaction holds records asked for by a lock request: it edits them while the
    // user works, so each of its writes is committed at once in a short write transaction
    // of its own, and other connections' writes never wait for the user.
    bool editLocks_ = false;
    QHash<QString, std::shared_ptr<RowLockFile>> lockFiles_; // by catalogue
    std::optional<LockHolder> lastHolder_;
    int commandTimeout_ = 0;
    QElapsedTimer clock_;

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
