#pragma once
// The yardstick of the list benchmarks: the raw embedded engine running one of the system's
// statements, as the data layer translates it, with the data layer's functions and the same
// bound values, reading every row it returns. The rows of the last run go to the counter
// "rows".

#include "BenchInstallation.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/SqliteSession.h"

#include <QByteArrayList>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

// `file` is the host path of the catalogue's SQLite file, `catalogue` its name ("CONTABPN").
inline void runRawStatement(benchmark::State &state, const QString &file, const QString &catalogue,
                            const QString &statement, const QVariantList &params)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open ") + catalogue);
    db::SqliteSession::registerFunctions(db);
    const QByteArray sql = db::translateSql(statement, db::EngineKind::SQLite, catalogue).sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
    QByteArrayList texts;
    int rows = 0;
    for (auto _ : state) {
        sqlite3_reset(stmt);
        texts.clear();
        for (int p = 0; p < params.size(); ++p) {
            if (params[p].typeId() == QMetaType::Int || params[p].typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(stmt, p + 1, params[p].toLongLong());
            } else {
                texts << params[p].toString().toUtf8();
                sqlite3_bind_text(stmt, p + 1, texts.last().constData(), int(texts.last().size()), SQLITE_STATIC);
            }
        }
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++rows;
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.counters["rows"] = rows;
}
