#pragma once
// The yardstick of the benchmarks that measure a statement of the program: the raw embedded
// engine running the same statement, as the data layer translates it, with the same bound
// values and the data layer's own functions (the date function among them), every row it
// returns read. The statement is prepared once; each iteration binds, runs and reads it;
// `between` runs unmeasured after each iteration (to put back what a DELETE removed).
#include "BenchInstallation.h"
#include "RawPostgres.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/SqliteSession.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <vector>

// The column of a prepared statement's rows named `name`; -1 when it has none.
inline int sqliteColumn(sqlite3_stmt *stmt, const char *name)
{
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        if (qstrcmp(sqlite3_column_name(stmt, c), name) == 0)
            return c;
    return -1;
}

// The engine alone running `engineSql`, a statement in the engine's own language (the
// data layer's collation and functions registered, as the file's columns name them).
inline void rawSqliteStatement(benchmark::State &state, const QString &hostFile, const QString &engineSql,
                               const QVariantList &params, const std::function<void()> &between = {})
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(hostFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open ") + hostFile);
    // the durability the program's connections run with: a commit waits for no disk flush
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    db::SqliteSession::registerFunctions(db);
    const QByteArray sql = engineSql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
    const bool reads = sqlite3_stmt_readonly(stmt) != 0;
    QList<QByteArray> texts;
    int rows = 0;
    for (auto _ : state) {
        sqlite3_reset(stmt);
        texts.clear();
        for (int p = 0; p < params.size(); ++p) {
            if (params[p].typeId() == QMetaType::Int) {
                sqlite3_bind_int(stmt, p + 1, params[p].toInt());
            } else {
                texts << params[p].toString().toUtf8();
                sqlite3_bind_text(stmt, p + 1, texts.last().constData(), int(texts.last().size()), SQLITE_STATIC);
            }
        }
        rows = 0;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++rows;
        }
        if (step != SQLITE_DONE)
            benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
        if (!reads)
            rows = sqlite3_changes(db);
        if (between) {
            state.PauseTiming();
            sqlite3_reset(stmt);
            between();
            state.ResumeTiming();
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.counters["rows"] = rows;
}

inline void rawEngineStatement(benchmark::State &state, const QString &hostFile, const QString &catalogue,
                               const QString &statement, const QVariantList &params,
                               const std::function<void()> &between = {})
{
    rawSqliteStatement(state, hostFile, db::translateSql(statement, db::EngineKind::SQLite, catalogue).sql, params,
                       between);
}

// The engine alone writing rows: statements of the system's dialect, as the data layer
// translates them, prepared once on a connection of the engine's own and run with bound
// values; transactions are the caller's (exec("BEGIN IMMEDIATE") … exec("ROLLBACK")).
class RawSqliteWriter
{
public:
    RawSqliteWriter(const QString &hostFile, QString catalogue) : hostFile_(hostFile), catalogue_(std::move(catalogue))
    {
        if (sqlite3_open_v2(hostFile.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            benchSetUpFailed(QStringLiteral("cannot open ") + hostFile);
        sqlite3_busy_timeout(db_, 5000);
        // the durability the program's connections run with: a commit waits for no disk flush
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        db::SqliteSession::registerFunctions(db_);
    }
    ~RawSqliteWriter()
    {
        for (sqlite3_stmt *s : statements_)
            sqlite3_finalize(s);
        sqlite3_close_v2(db_);
    }
    RawSqliteWriter(const RawSqliteWriter &) = delete;
    RawSqliteWriter &operator=(const RawSqliteWriter &) = delete;

    sqlite3_stmt *prepare(const QString &statement)
    {
        const db::Translation t = db::translateSql(statement, db::EngineKind::SQLite, catalogue_);
        // the other catalogues it names, attached as the data layer attaches them
        for (const QString &other : t.catalogues) {
            if (attached_.contains(other))
                continue;
            const QByteArray sql = QStringLiteral("ATTACH DATABASE '%1' AS \"%2\"")
                                       .arg(QFileInfo(hostFile_).dir().filePath(other + QStringLiteral(".mdf")), other)
                                       .toUtf8();
            if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db_)));
            // the attached file with the durability of the program's attached catalogues
            sqlite3_exec(db_, QStringLiteral("PRAGMA \"%1\".synchronous=NORMAL").arg(other).toUtf8().constData(),
                         nullptr, nullptr, nullptr);
            attached_ << other;
        }
        const QByteArray sql = t.sql.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db_)));
        statements_.push_back(stmt);
        return stmt;
    }
    // `statement` prepared on its first use and kept for the next ones.
    sqlite3_stmt *prepared(const QString &statement)
    {
        sqlite3_stmt *&stmt = prepared_[statement];
        if (!stmt)
            stmt = prepare(statement);
        return stmt;
    }
    void run(sqlite3_stmt *stmt, const QVariantList &params)
    {
        bind(stmt, params);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
        if (sqlite3_reset(stmt) != SQLITE_OK)
            benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    void bind(sqlite3_stmt *stmt, const QVariantList &params)
    {
        for (int p = 0; p < params.size(); ++p) {
            const QVariant &v = params[p];
            if (v.isNull())
                sqlite3_bind_null(stmt, p + 1);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(stmt, p + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(stmt, p + 1, v.toDouble());
            else {
                // a date and time as the data layer stores it
                const QByteArray text = v.typeId() == QMetaType::QDateTime
                                            ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8()
                                            : v.toString().toUtf8();
                sqlite3_bind_text(stmt, p + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
    }
    void exec(const char *sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // The first column of the first row `stmt` returns with `params`.
    QVariant value(sqlite3_stmt *stmt, const QVariantList &params)
    {
        bind(stmt, params);
        QVariant v;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            v = sqlite3_column_type(stmt, 0) == SQLITE_NULL ? QVariant()
                                                            : QVariant(qlonglong(sqlite3_column_int64(stmt, 0)));
        sqlite3_reset(stmt);
        return v;
    }

private:
    sqlite3 *db_ = nullptr;
    QString hostFile_;
    QString catalogue_;
    QStringList attached_; // catalogues of the same folder
    std::vector<sqlite3_stmt *> statements_;
    QHash<QString, sqlite3_stmt *> prepared_; // by the statement of the system's dialect
};

// A statement the engine alone prepared: on the embedded engine or on the server.
struct RawStatement {
    sqlite3_stmt *embedded = nullptr;
    int server = -1;
};

// The engine alone writing rows on whichever engine the installation runs: SQLite's C
// interface on the catalogue's file, libpq on its schema in the server's database. The same
// statements of the system's dialect, prepared once, the same values, the same transactions.
class RawEngineWriter
{
public:
    // The catalogue of `storedFile`, as the system names it ("D:\DODERI\DITTE\DITTA001\CONTAB.mdf").
    explicit RawEngineWriter(const QString &storedFile)
    {
        if (GInstallation().SqlServer.startsWith(QLatin1String("pg:")))
            server_ = std::make_unique<RawPostgresWriter>(storedFile);
        else
            embedded_ = std::make_unique<RawSqliteWriter>(db::hostPath(storedFile), catalogueOfFile(storedFile));
    }
    bool onServer() const { return server_ != nullptr; }

    RawStatement prepare(const QString &statement)
    {
        return server_ ? RawStatement{nullptr, server_->prepare(statement)}
                       : RawStatement{embedded_->prepare(statement), -1};
    }
    RawStatement prepared(const QString &statement)
    {
        return server_ ? RawStatement{nullptr, server_->prepared(statement)}
                       : RawStatement{embedded_->prepared(statement), -1};
    }
    void run(const RawStatement &stmt, const QVariantList &params)
    {
        if (server_)
            server_->run(stmt.server, params);
        else
            embedded_->run(stmt.embedded, params);
    }
    // Every value of every row the statement returns with `params`.
    void read(const RawStatement &stmt, const QVariantList &params)
    {
        if (server_) {
            server_->read(stmt.server, params);
            return;
        }
        embedded_->bind(stmt.embedded, params);
        while (sqlite3_step(stmt.embedded) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(stmt.embedded); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt.embedded, c));
        sqlite3_reset(stmt.embedded);
    }
    QVariant value(const RawStatement &stmt, const QVariantList &params)
    {
        return server_ ? server_->value(stmt.server, params) : embedded_->value(stmt.embedded, params);
    }
    // Every row the statement returns with `params`, each value read as a number.
    QList<QList<double>> numbers(const RawStatement &stmt, const QVariantList &params)
    {
        if (server_)
            return server_->numbers(stmt.server, params);
        embedded_->bind(stmt.embedded, params);
        QList<QList<double>> rows;
        while (sqlite3_step(stmt.embedded) == SQLITE_ROW) {
            QList<double> values;
            for (int c = 0; c < sqlite3_column_count(stmt.embedded); ++c)
                values << sqlite3_column_double(stmt.embedded, c);
            rows << values;
        }
        sqlite3_reset(stmt.embedded);
        return rows;
    }
    // A write transaction (SQLite's taken at once, as the program's engine transactions take it).
    void begin()
    {
        if (server_)
            server_->begin();
        else
            embedded_->exec("BEGIN IMMEDIATE");
    }
    void commit()
    {
        if (server_)
            server_->commit();
        else
            embedded_->exec("COMMIT");
    }
    void rollback()
    {
        if (server_)
            server_->rollback();
        else
            embedded_->exec("ROLLBACK");
    }

private:
    std::unique_ptr<RawSqliteWriter> embedded_;
    std::unique_ptr<RawPostgresWriter> server_;
};
