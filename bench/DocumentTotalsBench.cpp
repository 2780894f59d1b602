// A document's totals recomputed over a 10 000-row invoice (three VAT codes, stamp duty and
// shipping), against the raw embedded engine reading the same rows (every column, as the
// rows recordset holds them) and summing their amounts per VAT code in one pass. The totals requery the rows recordset
// and walk it, so they should stay within a few times the raw read.
#include "BenchInstallation.h"
#include "documents/engine/DocumentTotals.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowsAppend.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/SqliteSession.h"

#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>

namespace
{

constexpr int documentRows = 10000;
// Both benchmarks start from this statement, so they read the same rows in the same order; the
// placeholder takes the document's key.
const QString rowsStatement = QStringLiteral("SELECT * FROM tbMovvFV26 WHERE NUMERO_DOC = ? ORDER BY NUMERO");

struct TotalsInstallation : BenchInstallation {
    // Key of the measured invoice, set while the installation is filled; both benchmarks bind it
    // to select their rows.
    QVariant document;

    TotalsInstallation() : BenchInstallation({.demo = true, .mainWindow = false})
    {
        usePostingLocale();
        const QString fatture = company(QStringLiteral("FATTURE"));
        fill(fatture, [&](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbMovFV26 (NUMERO, DATA, CODICE_CF, NUMDEC, CAMBIO, ALIQCOD, "
                                     "BOLLI, SPEDIZ) VALUES (9999, '150326', 1, 2, 1, 1, 2, 10)"));
            // The insert names no NUMERO_DOC, so the key is read back as the highest one, before
            // the rows that must carry it are appended.
            document =
                c.OpenRecordset(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbMovFV26"))->fields().Item(0).Value();
            const auto append =
                c.appendRows(QStringLiteral("tbMovvFV26"),
                             {QStringLiteral("NUMERO_DOC"), QStringLiteral("NUMERO"), QStringLiteral("TIPO"),
                              QStringLiteral("QUANTITA"), QStringLiteral("PREZZ_VEND"), QStringLiteral("VALUTA"),
                              QStringLiteral("PREZZ_ACQU"), QStringLiteral("ALIQCOD"), QStringLiteral("CODICE_IVA")});
            // The values cycle with different periods: i = 4 gives code 2 at 10 percent, quantity
            // 5, price 14 and purchase cost 6.5. Over 10 000 rows, code 1 gets 3 334 rows and the
            // other two 3 333 each.
            for (int i = 0; i < documentRows; ++i) {
                const int code = 1 + i % 3;
                append->add({document, i + 1, QStringLiteral("A"), 1.0 + i % 7, 10.0 + i % 13, 1, 2.5 + i % 5, code,
                             code == 1 ? 22 : (code == 2 ? 10 : 5)});
            }
            append->finish();
        });
    }
};

TotalsInstallation &totalsInstallation()
{
    // Built on the first call and then shared, so whichever benchmark runs first pays for the
    // filling, ahead of its timed loop.
    static TotalsInstallation inst;
    return inst;
}

void BM_DocumentTotals(benchmark::State &state)
{
    TotalsInstallation &inst = totalsInstallation();
    const QString fatture = BenchInstallation::company(QStringLiteral("FATTURE"));
    auto header = std::make_shared<db::Recordset>();
    // Both recordsets are opened once, ahead of the loop, so the first opening is not timed.
    header->Open(QStringLiteral("SELECT * FROM tbMovFV26 WHERE NUMERO_DOC = ?"), fatture, db::adOpenKeyset,
                 db::adLockOptimistic, {inst.document});
    auto rows = std::make_shared<db::Recordset>();
    rows->Open(rowsStatement, fatture, db::adOpenKeyset, db::adLockOptimistic, {inst.document});
    for (auto _ : state) {
        double first = 0, second = 0, third = 0;
        if (!CalcTotMov1(header, rows, first, second, third, header->value(QStringLiteral("BOLLI")), QVariant(),
                         QVariant(), header->value(QStringLiteral("SPEDIZ")), QVariant(), QStringLiteral("10"),
                         QString()))
            state.SkipWithError("the totals failed");
        benchmark::DoNotOptimize(second);
    }
    state.counters["rows"] = rows->RecordCount();
}
BENCHMARK(BM_DocumentTotals)->Unit(benchmark::kMillisecond);

// The same rows read by the raw engine, every column, their amounts and purchase costs summed
// per VAT code.
void BM_RawRowsPerVatCode(benchmark::State &state)
{
    // Fetched before the file is opened: the installation has to be built and filled by then,
    // since a read-only open does not create a missing database.
    TotalsInstallation &inst = totalsInstallation();
    const QString file = db::hostPath(GCompanyFolder().PathDitta + QStringLiteral("FATTURE.mdf"));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open ") + file);
    // SQLite resolves function names while preparing a statement, so the registration has to
    // precede the prepare.
    db::SqliteSession::registerFunctions(db);
    const QByteArray sql =
        db::translateSql(rowsStatement, db::EngineKind::SQLite, QStringLiteral("FATTURE")).sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
    // SELECT * leaves the positions to the table, so they are looked up by name, ignoring case.
    // All five names must exist there: an unmatched slot would stay 0, which is the first column.
    int columns[5] = {};
    const char *names[5] = {"ALIQCOD", "PREZZ_VEND", "QUANTITA", "VALUTA", "PREZZ_ACQU"};
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        for (int n = 0; n < 5; ++n)
            if (qstricmp(sqlite3_column_name(stmt, c), names[n]) == 0)
                columns[n] = c;
    int rows = 0;
    for (auto _ : state) {
        // SQLite refuses to bind on a statement that has been stepped and not reset, so the reset
        // comes first; on the first pass it does nothing.
        sqlite3_reset(stmt);
        sqlite3_bind_int(stmt, 1, inst.document.toInt());
        std::map<int, double> taxable;
        double cost = 0;
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // every column of the row read, as the rows recordset holds them all
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // The read follows the type stored in each value, so no conversion is timed here;
                // nulls and blobs are passed over.
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                    break;
                default:
                    break;
                }
            }
            // A code's sum starts at 0 when first met. The price is added without the quantity:
            // rows 0 and 3, both code 1, give 10 + 13 = 23.
            taxable[sqlite3_column_int(stmt, columns[0])] += sqlite3_column_double(stmt, columns[1]);
            // Quantity times VALUTA times purchase cost: the first two rows give 1 * 1 * 2.5 + 2 *
            // 1 * 3.5 = 9.5.
            cost += sqlite3_column_double(stmt, columns[2]) * sqlite3_column_double(stmt, columns[3]) *
                    sqlite3_column_double(stmt, columns[4]);
            ++rows;
        }
        benchmark::DoNotOptimize(taxable);
        benchmark::DoNotOptimize(cost);
    }
    // The statement goes first, because sqlite3_close fails and leaves the connection open while
    // one is still unfinalized.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RawRowsPerVatCode)->Unit(benchmark::kMillisecond);

} // namespace
