// The time of one document as the year grows: a 100-row invoice opened (its header and its rows
// read by the document's number) and totalled while the year holds 1 000, 10 000 and 100 000 other invoices of
// 10 rows each, against the raw embedded engine reading the same 100 rows by the same number
// (every column, as the rows recordset holds them). With the rows' index on the document's
// number both stay flat; the last pair runs once the index is dropped, which is how a year's
// rows were read before it: every read a walk of the whole year.
#include "BenchInstallation.h"
#include "documents/engine/DocumentTotals.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowsAppend.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/SqliteSession.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int documentRows = 100;
constexpr int otherRows = 10;
const QString rowsStatement = QStringLiteral("SELECT * FROM tbMovvFV26 WHERE NUMERO_DOC = ? ORDER BY NUMERO");

struct GrowingYear : BenchInstallation {
    QVariant document;
    int others = 0; // invoices of the year besides the measured one

    GrowingYear() : BenchInstallation({.demo = false, .mainWindow = false})
    {
        usePostingLocale();
        fill(company(QStringLiteral("FATTURE")), [&](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbMovFV26 (NUMERO, DATA, CODICE_CF, NUMDEC, CAMBIO, ALIQCOD) VALUES "
                                     "(1, '150326', 1, 2, 1, 1)"));
            document =
                c.OpenRecordset(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbMovFV26"))->fields().Item(0).Value();
            appendRows(c, document.toInt(), documentRows);
        });
    }

    static void appendRows(db::Connection &c, int key, int count)
    {
        const auto append =
            c.appendRows(QStringLiteral("tbMovvFV26"),
                         {QStringLiteral("NUMERO_DOC"), QStringLiteral("NUMERO"), QStringLiteral("TIPO"),
                          QStringLiteral("QUANTITA"), QStringLiteral("PREZZ_VEND"), QStringLiteral("VALUTA"),
                          QStringLiteral("ALIQCOD"), QStringLiteral("CODICE_IVA")});
        for (int i = 0; i < count; ++i)
            append->add({key, i + 1, QStringLiteral("A"), 1.0 + i % 7, 10.0 + i % 13, 1, 1, 22});
        append->finish();
    }

    // The year's other invoices, up to `count`, each with its rows, a thousand per transaction.
    void growTo(int count)
    {
        while (others < count) {
            const int batch = std::min(1000, count - others);
            fill(company(QStringLiteral("FATTURE")), [&](db::Connection &c) {
                const auto heads =
                    c.appendRows(QStringLiteral("tbMovFV26"), {QStringLiteral("NUMERO_DOC"), QStringLiteral("NUMERO"),
                                                               QStringLiteral("DATA"), QStringLiteral("CODICE_CF")});
                // after the measured document's key, one key each
                const int first = document.toInt() + 1 + others;
                for (int i = 0; i < batch; ++i)
                    heads->add({first + i, first + i + 1, QStringLiteral("150326"), 1});
                heads->finish();
                for (int i = 0; i < batch; ++i)
                    appendRows(c, first + i, otherRows);
            });
            others += batch;
        }
        db::clearSessionPool();
    }
};

GrowingYear &growingYear()
{
    static GrowingYear year;
    return year;
}

void dropRowsIndex()
{
    const QString file = growingYear().catalogueFile(QStringLiteral("FATTURE.mdf"));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "DROP INDEX ixMovvFV26Document", nullptr, nullptr, nullptr) != SQLITE_OK)
        benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_close(db);
    db::forgetTableInfo();
}

void documentTotals(benchmark::State &state)
{
    GrowingYear &year = growingYear();
    year.growTo(int(state.range(0)));
    const QString fatture = BenchInstallation::company(QStringLiteral("FATTURE"));
    // the document opened (its header and its rows, read by its number) and totalled
    qsizetype count = 0;
    for (auto _ : state) {
        auto header = std::make_shared<db::Recordset>();
        header->Open(QStringLiteral("SELECT * FROM tbMovFV26 WHERE NUMERO_DOC = ?"), fatture, db::adOpenKeyset,
                     db::adLockOptimistic, {year.document});
        auto rows = std::make_shared<db::Recordset>();
        rows->Open(rowsStatement, fatture, db::adOpenKeyset, db::adLockOptimistic, {year.document});
        double first = 0, second = 0, third = 0;
        if (!CalcTotMov1(header, rows, first, second, third, QVariant(), QVariant(), QVariant(), QVariant(),
                         QVariant(), QStringLiteral("10"), QString()))
            state.SkipWithError("the totals failed");
        benchmark::DoNotOptimize(second);
        count = rows->RecordCount();
    }
    state.counters["rows"] = double(count);
    state.counters["documents"] = year.others + 1;
}

// The raw engine: the document's rows read by its number, every column.
void rawRows(benchmark::State &state)
{
    GrowingYear &year = growingYear();
    year.growTo(int(state.range(0)));
    const QString file = year.catalogueFile(QStringLiteral("FATTURE.mdf"));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open ") + file);
    db::SqliteSession::registerFunctions(db);
    const QByteArray sql =
        db::translateSql(rowsStatement, db::EngineKind::SQLite, QStringLiteral("FATTURE")).sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
    int rows = 0;
    for (auto _ : state) {
        sqlite3_reset(stmt);
        sqlite3_bind_int(stmt, 1, year.document.toInt());
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                else
                    benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
            ++rows;
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.counters["rows"] = rows;
    state.counters["documents"] = year.others + 1;
}

void BM_DocumentTotalsAsTheYearGrows(benchmark::State &state)
{
    documentTotals(state);
}
void BM_RawDocumentRowsAsTheYearGrows(benchmark::State &state)
{
    rawRows(state);
}
// each size's pair in turn: the year only grows
BENCHMARK(BM_DocumentTotalsAsTheYearGrows)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDocumentRowsAsTheYearGrows)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentTotalsAsTheYearGrows)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDocumentRowsAsTheYearGrows)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentTotalsAsTheYearGrows)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDocumentRowsAsTheYearGrows)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same two at the largest year without the rows' index.
void BM_DocumentTotalsWithoutTheIndex(benchmark::State &state)
{
    static const bool dropped = (growingYear().growTo(int(state.range(0))), dropRowsIndex(), true);
    (void)dropped;
    documentTotals(state);
}
void BM_RawDocumentRowsWithoutTheIndex(benchmark::State &state)
{
    rawRows(state);
}
BENCHMARK(BM_DocumentTotalsWithoutTheIndex)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDocumentRowsWithoutTheIndex)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
