/*
 * Opens a libpq connection of its own, runs statements on it and hands rows back as text, turning
 * failures into DbException. The constructor either leaves a working connection or throws, so the
 * other methods use the handle without testing it, and the destructor closes it. Two free
 * functions at the end build a connection string and a quoted name for use outside the class.
 */
#include "platform/db/PgAdminConnection.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/PgSession.h"

#include <libpq-fe.h>
#include <vector>

namespace db
{

namespace
{
const QString adminSource = QStringLiteral("Zavro Data Layer");
}

PgAdminConnection::PgAdminConnection(const QString &dataSource, const QString &login)
{
    auto kw = postgresKeywords(dataSource);
    // libpq takes the last value of a repeated keyword, so a given login overrides a user named in
    // the server line.
    if (!login.isEmpty())
        kw.append(qMakePair(QByteArray("user"), login.toUtf8()));
    const QString password = credential(dataSource, login);
    if (!password.isEmpty())
        kw.append(qMakePair(QByteArray("password"), password.toUtf8()));
    kw.append(qMakePair(QByteArray("client_encoding"), QByteArray("UTF8")));
    // These hold bare pointers into the byte arrays of kw, which must stay alive and unchanged
    // until the connect call returns.
    std::vector<const char *> keys, values;
    for (const auto &p : kw) {
        keys.push_back(p.first.constData());
        values.push_back(p.second.constData());
    }
    // libpq finds the end of both arrays by a null keyword.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString msg =
            conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("out of memory");
        // A failed connection object still has to be freed, and the destructor does not run when
        // the constructor throws. The message is copied first because it belongs to the
        // connection.
        if (conn_)
            PQfinish(conn_);
        conn_ = nullptr;
        throw DbException(adErrGeneralFailure, msg, adminSource, QStringLiteral("08001"));
    }
    // notices ("already exists, skipping" …) are expected: not printed
    PQsetNoticeProcessor(
        conn_, [](void *, const char *) {}, nullptr);
}

PgAdminConnection::~PgAdminConnection()
{
    if (conn_)
        PQfinish(conn_);
}

int PgAdminConnection::serverProcess() const
{
    return PQbackendPID(conn_);
}

QList<QVariantList> PgAdminConnection::query(const QString &sql, const QVariantList &params)
{
    // Owns the bytes that `values` points to, so it has to outlive the call to the server. A Null
    // adds a null pointer to `values` and nothing here.
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    texts.reserve(size_t(params.size()));
    for (const QVariant &v : params) {
        if (v.isNull()) {
            values.push_back(nullptr);
            continue;
        }
        texts.push_back(v.toString().toUtf8());
        values.push_back(texts.back().constData());
    }
    // No parameter types are given, so the server infers them from the statement; values travel as
    // text both ways.
    PGresult *res = params.isEmpty() ? PQexec(conn_, sql.toUtf8().constData())
                                     : PQexecParams(conn_, sql.toUtf8().constData(), int(values.size()), nullptr,
                                                    values.data(), nullptr, nullptr, 0);
    // A null result reads as a fatal error, so it takes the failure branch too, where the message
    // comes from the connection instead.
    const auto status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const QString msg = res ? QString::fromUtf8(PQresultErrorMessage(res)).trimmed()
                                : QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        // The state text belongs to the result, so it is copied into sqlState before PQclear frees
        // it.
        const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        const QString sqlState = state ? QString::fromLatin1(state) : QStringLiteral("08006");
        PQclear(res);
        // the server refused a lock at once (lock_timeout): as the data layer's lock conflict
        if (sqlState == QLatin1String("55P03"))
            throw DbException(adErrTimeout, msg, adminSource, sqlState, nativeLockConflict);
        const bool lost = PQstatus(conn_) != CONNECTION_OK;
        throw DbException(lost ? adErrGeneralFailure : adErrStatement, msg, adminSource, sqlState);
    }
    QList<QVariantList> rows;
    const int n = PQntuples(res);
    const int columns = PQnfields(res);
    rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << (PQgetisnull(res, r, c) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(res, r, c))));
        rows << row;
    }
    PQclear(res);
    return rows;
}

QString postgresConnInfo(const QString &dataSource, const QString &login)
{
    auto kw = postgresKeywords(dataSource);
    if (!login.isEmpty())
        kw.append(qMakePair(QByteArray("user"), login.toUtf8()));
    QStringList parts;
    for (const auto &p : kw) {
        QString value = QString::fromUtf8(p.second);
        // Backslashes go first: a'b becomes a\'b. In the other order the backslash added for the
        // quote would be doubled, and the quote would end the value early.
        value.replace(u'\\', QStringLiteral("\\\\"));
        value.replace(u'\'', QStringLiteral("\\'"));
        parts << QString::fromUtf8(p.first) + QStringLiteral("='") + value + u'\'';
    }
    return parts.join(u' ');
}

// Keeps the case of the name, unlike PgSession::quoteIdentifier, which lowers it. A quote inside
// is doubled: a"b becomes "a""b".
QString quotedPostgresName(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

} // namespace db
