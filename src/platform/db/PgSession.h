#pragma once
// The server engine: one database per installation, one schema per catalogue (the
// catalogue's name in lower case). The data source is "pg:" followed by connection
// keywords; login and password are passed as keywords of their own.

#include "platform/db/Session.h"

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
    TableInfo tableInfo(const QString &catalogue, const QString &table) override;
    QString rowIdColumn() const override { return QStringLiteral("ctid"); }
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return transaction_; }
    void setCommandTimeout(int seconds) override;
    bool alive() const override;
    std::optional<LockHolder> lockHolder() override;
    bool tableLocked(const QString &catalogue, const QString &table) override;
    QString lockTagExpression(const QString &table, const QStringList &keyColumns) const override;
    QueryResult executeSkippingLocked(const Translation &t, const QVariantList &params,
                                      const QString &original) override;
    QString lockingRead(const QString &sql) const override;

    pg_conn *handle() const { return conn_; }
    // Drops the cached declared column names (after tables were created).
    static void forgetDeclaredNames();
    int backendPid() const;

protected:
    QueryResult run(const Translation &t, const QVariantList &params, const QString &original) override;

private:
    QueryResult exec(const QString &sql, const QVariantList &params, const QHash<QString, QString> *names);
    [[noreturn]] void fail(pg_result *res, const QString &sql);
    void simple(const char *sql);

    pg_conn *conn_ = nullptr;
    struct Prepared {
        QByteArray name;
        int parameters = 0;
    };
    const Prepared &prepare(const QString &sql, const QVariantList &params);
    [[noreturn]] void failStatement(pg_result *res, const QString &sql);

    QHash<QString, Prepared> prepared_;
    int statementCount_ = 0;
    bool transaction_ = false;
    int commandTimeout_ = -1;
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

// Connection keywords of a "pg:…" data source, password excluded, as pairs.
QList<QPair<QByteArray, QByteArray>> postgresKeywords(const QString &dataSource);

} // namespace db
