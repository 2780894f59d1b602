#pragma once
// A plain connection to the server engine for administration work (schemas, maintenance
// statements, the server's activity): statements run one by one outside any transaction of
// the data layer, each as the server's own implicit transaction unless the caller begins one.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct pg_conn;

namespace db
{

class PgAdminConnection
{
public:
    // `dataSource` is the server line ("pg:…"); the login, when given, connects with the
    // password the credential store holds for it.
    explicit PgAdminConnection(const QString &dataSource, const QString &login = {});
    ~PgAdminConnection();
    PgAdminConnection(const PgAdminConnection &) = delete;
    PgAdminConnection &operator=(const PgAdminConnection &) = delete;

    // Runs one statement with its bound values ($1, $2 …) and returns its rows as texts (a
    // Null is a null QVariant). Throws DbException with the server's SQL state.
    QList<QVariantList> query(const QString &sql, const QVariantList &params = {});
    void exec(const QString &sql, const QVariantList &params = {}) { query(sql, params); }
    int serverProcess() const;
    pg_conn *handle() const { return conn_; }

private:
    pg_conn *conn_ = nullptr;
};

// The connection keywords of a server line with the login, for the server's own client tools
// ("dbname='…' host='…' user='…'"): no password, which travels apart.
QString postgresConnInfo(const QString &dataSource, const QString &login);
// A name for the server's statements, between double quotes.
QString quotedPostgresName(const QString &name);

} // namespace db
