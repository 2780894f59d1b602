#pragma once
// The yardstick of the benchmarks that measure a statement of the program: the raw embedded
// engine running the same statement, as the data layer translates it, with the same bound
// values and the data layer's own functions (the date function among them), every row it
// returns read. The statement is prepared once; each iteration binds, runs and reads it;
// `between` runs unmeasured after each iteration (to put back what a DELETE removed).
#include "BenchInstallation.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/SqliteSession.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <sqlite3.h>

inline void rawEngineStatement(benchmark::State &state, const QString &hostFile, const QString &catalogue,
                               const QString &statement, const QVariantList &params,
                               const std::function<void()> &between = {})
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(hostFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open ") + hostFile);
    db::SqliteSession::registerFunctions(db);
    const QByteArray sql = db::translateSql(statement, db::EngineKind::SQLite, catalogue).sql.toUtf8();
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
