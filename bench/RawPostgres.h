#pragma once
// The yardstick of the benchmarks that write on the server engine: libpq alone on one
// catalogue of the installation's server database (its schema on the search path, as the
// data layer's connections have it), running statements of the system's dialect as the data
// layer translates them for the server, each prepared once (PQprepare) and run with bound
// values (PQexecPrepared), one round trip a statement. Transactions are the caller's
// (begin() … commit() or rollback()).
#include "BenchInstallation.h"
#include "platform/db/Session.h"
#include "platform/db/SqlTranslator.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>
#include <vector>

class RawPostgresWriter
{
public:
    // The catalogue of `storedFile`, as the system names it ("D:\DODERI\DITTE\DITTA001\CONTAB.mdf"),
    // in the database the installation's server line names.
    explicit RawPostgresWriter(const QString &storedFile)
    {
        // a session of the data layer tells the server, the schema and the columns' kinds
        // the translation needs; the statements themselves run on a connection of our own
        session_ = db::pooledSession(connectionStringFor(storedFile));
        if (session_->engine() != db::EngineKind::PostgreSQL)
            benchSetUpFailed(QStringLiteral("the installation does not run on the server engine"));
        catalogue_ = session_->catalogue();
        kinds_ = session_->columnKinds();
        conn_ = PQconnectdb(session_->target().dataSource.mid(3).trimmed().toUtf8().constData());
        if (PQstatus(conn_) != CONNECTION_OK)
            benchSetUpFailed(QString::fromUtf8(PQerrorMessage(conn_)));
        PQsetNoticeProcessor(
            conn_, [](void *, const char *) {}, nullptr);
        exec(("SET search_path TO \"" + catalogue_.toLower().toUtf8() + "\", public").constData());
    }
    ~RawPostgresWriter() { PQfinish(conn_); }
    RawPostgresWriter(const RawPostgresWriter &) = delete;
    RawPostgresWriter &operator=(const RawPostgresWriter &) = delete;

    // The statement translated and prepared; its number for run() and value().
    int prepare(const QString &statement)
    {
        const db::Translation t = db::translateSql(statement, db::EngineKind::PostgreSQL, catalogue_, kinds_);
        Statement s;
        s.values = t.values;
        s.name = "raw" + QByteArray::number(statements_.size());
        s.text = t.sql.toUtf8();
        PGresult *r = PQprepare(conn_, s.name.constData(), s.text.constData(), 0, nullptr);
        // a value whose type the statement leaves open is typed by its first bound value
        s.ready = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!s.ready && qstrcmp(PQresultErrorField(r, PG_DIAG_SQLSTATE), "42P18") != 0)
            benchSetUpFailed(QString::fromUtf8(PQerrorMessage(conn_)));
        PQclear(r);
        statements_.push_back(s);
        return int(statements_.size()) - 1;
    }
    // A statement in the server's own language, as it stands, taking `values` bound values;
    // its number for run() and read().
    int prepareOwn(const QString &engineSql, int values)
    {
        Statement s;
        s.values = values;
        s.name = "own" + QByteArray::number(statements_.size());
        s.text = engineSql.toUtf8();
        statements_.push_back(s);
        return int(statements_.size()) - 1;
    }
    // `statement` prepared on its first use and kept for the next ones.
    int prepared(const QString &statement)
    {
        const auto it = prepared_.constFind(statement);
        if (it != prepared_.cend())
            return *it;
        const int n = prepare(statement);
        prepared_.insert(statement, n);
        return n;
    }
    void run(int statement, const QVariantList &params) { PQclear(execute(statement, params)); }
    // Every value of every row the statement returns with `params`, read as text.
    void read(int statement, const QVariantList &params)
    {
        PGresult *r = execute(statement, params);
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, row, c));
        PQclear(r);
    }
    // Every row the statement returns with `params`, each value read as a number.
    QList<QList<double>> numbers(int statement, const QVariantList &params)
    {
        PGresult *r = execute(statement, params);
        QList<QList<double>> rows;
        for (int row = 0; row < PQntuples(r); ++row) {
            QList<double> values;
            for (int c = 0; c < PQnfields(r); ++c)
                values << QByteArray(PQgetvalue(r, row, c)).toDouble();
            rows << values;
        }
        PQclear(r);
        return rows;
    }
    // The result of the statement with `params`, for the caller to read and clear (PQclear).
    PGresult *result(int statement, const QVariantList &params) { return execute(statement, params); }
    // The first column of the first row the statement returns with `params` (a number).
    QVariant value(int statement, const QVariantList &params)
    {
        PGresult *r = execute(statement, params);
        QVariant v;
        if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
            v = QVariant(QByteArray(PQgetvalue(r, 0, 0)).toLongLong());
        PQclear(r);
        return v;
    }
    void begin() { exec("BEGIN"); }
    void commit() { exec("COMMIT"); }
    void rollback() { exec("ROLLBACK"); }
    void exec(const char *sql)
    {
        PGresult *r = PQexec(conn_, sql);
        const ExecStatusType status = PQresultStatus(r);
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            benchSetUpFailed(QString::fromUtf8(PQerrorMessage(conn_)));
    }

private:
    struct Statement {
        QByteArray name, text;
        int values = 0; // the values the statement takes: those bound beyond them are left out
        bool ready = false;
    };

    static QByteArray valueText(const QVariant &v)
    {
        if (v.typeId() == QMetaType::Double)
            return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? "1" : "0";
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
        return v.toString().toUtf8();
    }
    static Oid typeOf(const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::Int:
            return 23; // int4
        case QMetaType::LongLong:
            return 20; // int8
        case QMetaType::Double:
            return 701; // float8
        case QMetaType::QDateTime:
            return 1114; // timestamp
        default:
            return 25; // text
        }
    }

    PGresult *execute(int statement, const QVariantList &given)
    {
        Statement &s = statements_[size_t(statement)];
        const QVariantList params = given.mid(0, s.values);
        if (!s.ready) {
            std::vector<Oid> types;
            for (const QVariant &v : params)
                types.push_back(typeOf(v));
            PGresult *r = PQprepare(conn_, s.name.constData(), s.text.constData(), int(types.size()), types.data());
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                benchSetUpFailed(QString::fromUtf8(PQerrorMessage(conn_)));
            PQclear(r);
            s.ready = true;
        }
        texts_.resize(params.size());
        values_.resize(params.size());
        for (qsizetype p = 0; p < params.size(); ++p) {
            if (params[p].isNull()) {
                values_[size_t(p)] = nullptr;
                continue;
            }
            texts_[size_t(p)] = valueText(params[p]);
            values_[size_t(p)] = texts_[size_t(p)].constData();
        }
        PGresult *r =
            PQexecPrepared(conn_, s.name.constData(), int(params.size()), values_.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            benchSetUpFailed(QString::fromUtf8(PQerrorMessage(conn_)));
        return r;
    }

    std::shared_ptr<db::Session> session_;
    QString catalogue_;
    db::ColumnKinds kinds_;
    PGconn *conn_ = nullptr;
    std::vector<Statement> statements_;
    QHash<QString, int> prepared_; // by the statement of the system's dialect
    std::vector<QByteArray> texts_;
    std::vector<const char *> values_;
};
