// A spooled listing of 50 000 cells (ten a line, sixty lines a page, 84 pages): every cell
// formatted by the field printer in spool mode, then composed and written with its lines
// (the engine part of StampVid, without the viewer), in one transaction; against the engine
// alone inserting the same cells and lines with one prepared statement each, in one
// transaction (SQLite's C API, or libpq on the server engine with ZAVRO_TEST_PG set). A third
// measure appends the same rows through the data layer with nothing computed.
#include "BenchInstallation.h"
#include "printing/engine/StampCalc.h"
#include "printing/engine/TextSpool.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace
{

constexpr int spoolCells = 50000;
// Passed both to writeSpool and to composeSpoolLines, so the lines made once in spoolRows match
// those the full listing composes. It exceeds the 60 rows printListing fills on a page.
constexpr int spoolPageLines = 70;

struct SpoolInstallation : BenchInstallation {
    // With serverWhenAvailable set, serverDatabase may come out non-empty, and BM_SpoolRawInserts
    // picks its engine by that.
    SpoolInstallation() : BenchInstallation(BenchInstallationOptions{.serverWhenAvailable = true, .mainWindow = false})
    {
        // These are program-wide settings, so they must be in place before the first cell is
        // formatted; callers get that by calling spoolInstallation() ahead of printListing.
        GLocale().Iso = QStringLiteral("IT");
        GCurrency().NumDec = 2;
    }
};

SpoolInstallation &spoolInstallation()
{
    // Built on the first call and shared by the benchmarks of this file. They call it before their
    // timing loops, so the set-up cost is not measured whichever one runs first.
    static SpoolInstallation inst;
    return inst;
}

// The listing: codes, amounts and quantities, as a document listing prints them.
void printListing(TextSpool &spool)
{
    for (int i = 0; i < spoolCells; ++i) {
        // Integer division turns the running index into a position: cell 605 gives page 2, row 0
        // and column 65. The last cell, 49999, falls on page 84, which holds only 200 cells, or 20
        // rows.
        const short page = short(1 + i / 600);
        const int row = (i / 10) % 60;
        const int column = (i % 10) * 13;
        QVariant value;
        QString format;
        // The three kinds alternate by index: cell 0 is the text ART0, cell 1 is 1235.5 with two
        // decimals, cell 2 is the number 2 in the Max format. As a row has ten cells, each column
        // mixes all three kinds.
        if (i % 3 == 0) {
            value = QStringLiteral("ART%1").arg(i);
        } else if (i % 3 == 1) {
            value = 1234.5 + i;
            format = QStringLiteral("#,##0.00");
        } else {
            value = double(i % 97);
            format = QStringLiteral("Max");
        }
        short blank = -1;
        StampCalc(value, format, column, row, 0, true, blank, stampSpoolOnly, &spool, page, QVariant(), 1, 9999,
                  nullptr);
    }
}

void BM_SpoolListing(benchmark::State &state)
{
    spoolInstallation();
    TextSpool spool(1, QStringLiteral("BENCH"));
    for (auto _ : state) {
        // Opening the spool is repeated for each pass but kept off the clock; formatting,
        // composing and writing are what is timed.
        state.PauseTiming();
        int counter = 0;
        if (StampVid0(0, spool, QStringLiteral("tbStamp"), counter) != -1)
            benchSetUpFailed(QStringLiteral("the spool cannot be opened"));
        state.ResumeTiming();
        printListing(spool);
        writeSpool(spool, 1, spoolPageLines);
    }
    state.counters["cells"] = spoolCells;
}
// Wall time is used because waiting for the disk or the server would not show up in CPU time.
BENCHMARK(BM_SpoolListing)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The same rows, made once.
struct SpoolRows {
    QList<SpoolCell> cells;
    QStringList lines;
};

const SpoolRows &spoolRows()
{
    // The lambda runs once, on the first call, so formatting and composing stay outside the timing
    // of the benchmarks that only insert.
    static const SpoolRows rows = [] {
        spoolInstallation();
        // This spool is never opened with StampVid0 or handed to writeSpool: it only collects the
        // cells, which are then copied out before it goes out of scope.
        TextSpool spool(1, QStringLiteral("RAW"));
        printListing(spool);
        return SpoolRows{spool.cells(), composeSpoolLines(spool.cells(), 1, spoolPageLines)};
    }();
    return rows;
}

void sqliteExec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
}

// Expects the installation to exist already, as the path comes from the global folders. The
// connection is kept for all passes, while the two statements are prepared and finalized within
// each timed pass.
void rawSqlite(benchmark::State &state, const SpoolRows &rows)
{
    sqlite3 *db = nullptr;
    const QByteArray file = db::hostPath(GFolders().PathAltro + QStringLiteral("DITTE.mdf")).toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open DITTE"));
    // A lock held by another connection is waited for up to five seconds before a statement fails
    // as busy.
    sqlite3_busy_timeout(db, 5000);
    for (auto _ : state) {
        state.PauseTiming();
        // Each benchmark uses its own POSTAZIONE (BENCH, RAW, APPEND), so this removes only the
        // rows of earlier raw passes and the tables do not grow from pass to pass.
        sqliteExec(db, "DELETE FROM tbStamp WHERE POSTAZIONE = 'RAW'; DELETE FROM tbStamp1 WHERE POSTAZIONE = 'RAW'");
        state.ResumeTiming();
        // Takes the write lock at once rather than at the first insert. Without an explicit
        // transaction every insert would commit by itself, and the commits would swamp the
        // measure.
        sqliteExec(db, "BEGIN IMMEDIATE");
        sqlite3_stmt *cell = nullptr, *line = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO tbStamp (NUMEROUT, POSTAZIONE, PAGINA, RIGA, COLONNA, DATI) "
                           "VALUES (1, 'RAW', ?, ?, ?, ?)",
                           -1, &cell, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO tbStamp1 (NUMEROUT, POSTAZIONE, DATI) VALUES (1, 'RAW', ?)", -1, &line,
                           nullptr);
        for (const SpoolCell &c : rows.cells) {
            const QByteArray text = c.text.toUtf8();
            sqlite3_bind_int(cell, 1, c.page);
            sqlite3_bind_int(cell, 2, c.row);
            sqlite3_bind_int(cell, 3, c.column);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the buffer is gone at the end
            // of this turn of the loop while the statement keeps its binding.
            sqlite3_bind_text(cell, 4, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(cell) != SQLITE_DONE)
                benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
            // A stepped statement must be reset before it can be bound again. The old bindings
            // survive the reset, but all four are replaced on the next turn.
            sqlite3_reset(cell);
        }
        for (const QString &l : rows.lines) {
            const QByteArray text = l.toUtf8();
            sqlite3_bind_text(line, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(line) != SQLITE_DONE)
                benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_reset(line);
        }
        // Statements left unfinalized would pile up with each pass and make the final
        // sqlite3_close refuse to close the connection.
        sqlite3_finalize(cell);
        sqlite3_finalize(line);
        sqliteExec(db, "COMMIT");
    }
    sqlite3_close(db);
}

void pgExec(PGconn *c, const char *sql)
{
    PGresult *r = PQexec(c, sql);
    // Both outcomes count as success, so the helper serves commands and queries alike. The status
    // is read before PQclear frees the result; the error text belongs to the connection and
    // outlives it.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    if (!ok)
        benchSetUpFailed(QString::fromUtf8(PQerrorMessage(c)));
}

void pgPrepared(PGconn *c, const char *name, const std::vector<QByteArray> &values)
{
    // Holds borrowed pointers into the caller's arrays, which must live until the call returns. An
    // empty value is sent as an empty string, not as NULL, since constData() never gives a null
    // pointer.
    std::vector<const char *> p;
    for (const QByteArray &v : values)
        p.push_back(v.constData());
    // With no formats given, parameters travel as null-terminated text and need no lengths; the
    // server converts them to the column types. The call waits for the reply, so each row costs
    // one round trip.
    PGresult *r = PQexecPrepared(c, name, int(p.size()), p.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok)
        benchSetUpFailed(QString::fromUtf8(PQerrorMessage(c)));
}

void rawPostgres(benchmark::State &state, const SpoolRows &rows, const QString &database)
{
    PGconn *c = PQconnectdb(QStringLiteral("dbname=%1").arg(database).toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK)
        benchSetUpFailed(QString::fromUtf8(PQerrorMessage(c)));
    // Must come before the prepares, which resolve the unqualified table names through this path.
    pgExec(c, "SET search_path TO ditte");
    // A prepared statement lasts as long as its session, so one preparation before the loop serves
    // every pass.
    PQclear(PQprepare(c, "cell",
                      "INSERT INTO tbstamp (numerout, postazione, pagina, riga, colonna, dati) "
                      "VALUES (1, 'RAW', $1, $2, $3, $4)",
                      4, nullptr));
    PQclear(
        PQprepare(c, "line", "INSERT INTO tbstamp1 (numerout, postazione, dati) VALUES (1, 'RAW', $1)", 1, nullptr));
    for (auto _ : state) {
        state.PauseTiming();
        pgExec(c, "DELETE FROM tbstamp WHERE postazione = 'RAW'");
        pgExec(c, "DELETE FROM tbstamp1 WHERE postazione = 'RAW'");
        state.ResumeTiming();
        pgExec(c, "BEGIN");
        for (const SpoolCell &cell : rows.cells)
            pgPrepared(c, "cell",
                       {QByteArray::number(cell.page), QByteArray::number(cell.row), QByteArray::number(cell.column),
                        cell.text.toUtf8()});
        for (const QString &l : rows.lines)
            pgPrepared(c, "line", {l.toUtf8()});
        pgExec(c, "COMMIT");
    }
    PQfinish(c);
}

// The same cells and lines appended through the data layer, with nothing formatted or
// composed: what the listing costs above it is the field printer's and the composition's.
void BM_SpoolAppendsOnly(benchmark::State &state)
{
    const SpoolRows &rows = spoolRows();
    // Used only for its connection; its own cell list stays empty, and the rows come from
    // spoolRows().
    TextSpool spool(1, QStringLiteral("APPEND"));
    int counter = 0;
    if (StampVid0(0, spool, QStringLiteral("tbStamp"), counter) != -1)
        benchSetUpFailed(QStringLiteral("the spool cannot be opened"));
    db::Connection &c = *spool.connection;
    for (auto _ : state) {
        state.PauseTiming();
        c.Execute(QStringLiteral("DELETE FROM tbStamp WHERE POSTAZIONE = 'APPEND'"));
        c.Execute(QStringLiteral("DELETE FROM tbStamp1 WHERE POSTAZIONE = 'APPEND'"));
        state.ResumeTiming();
        c.BeginTrans();
        const auto cells =
            c.appendRows(QStringLiteral("tbStamp"),
                         {QStringLiteral("NUMEROUT"), QStringLiteral("POSTAZIONE"), QStringLiteral("PAGINA"),
                          QStringLiteral("RIGA"), QStringLiteral("COLONNA"), QStringLiteral("DATI")});
        for (const SpoolCell &cell : rows.cells)
            cells->add({1, QStringLiteral("APPEND"), cell.page, cell.row, cell.column, cell.text});
        // Each appender is finished while the transaction is still open, so anything it writes at
        // that point is covered by the commit.
        cells->finish();
        const auto lines =
            c.appendRows(QStringLiteral("tbStamp1"),
                         {QStringLiteral("NUMEROUT"), QStringLiteral("POSTAZIONE"), QStringLiteral("DATI")});
        for (const QString &l : rows.lines)
            lines->add({1, QStringLiteral("APPEND"), l});
        lines->finish();
        c.CommitTrans();
    }
}
BENCHMARK(BM_SpoolAppendsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_SpoolRawInserts(benchmark::State &state)
{
    const SpoolRows &rows = spoolRows();
    // An empty name means the installation runs on the embedded engine. Choosing here keeps the
    // raw figures on the same engine as the data-layer ones they are compared with.
    const QString &database = spoolInstallation().serverDatabase;
    if (database.isEmpty())
        rawSqlite(state, rows);
    else
        rawPostgres(state, rows, database);
    state.counters["cells"] = double(rows.cells.size());
    state.counters["lines"] = double(rows.lines.size());
}
BENCHMARK(BM_SpoolRawInserts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace
