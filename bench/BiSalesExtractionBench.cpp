// BI extraction 1 (sales by customer, agent and category) over two years of 50 000 sales
// invoice lines each, run as the BI window runs it (read-only connection, year loop, the
// shipped workbook opened, its range cleared, the rows pasted, the file saved), against the
// raw engine running the same statements, as the data layer translates them, with
// libxlsxwriter writing the same cells into a new file. The extraction should stay within 2
// times the raw time; its measure prints the counter "ratio".
#include "BenchInstallation.h"
#include "monitor/engine/BiRun.h"
#include "monitor/engine/BiSalesStatements.h"
#include "monitor/engine/TaskStore.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/SqliteSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

namespace
{

// At ten lines an invoice this gives 5 000 invoices a year, so the two years together hold 10 000
// invoices and 100 000 lines.
constexpr int salesLinesPerYear = 50000;
constexpr int salesLinesPerInvoice = 10;
constexpr int salesCustomers = 200;
constexpr int salesArticles = 2000;
// The years give the table suffixes of the fill (25 and 26) and the loop of the raw run. The timed
// extraction takes its own bounds as text, "2025" and "2026", so a change here must be repeated
// there or the two sides read different data.
const QList<int> salesYears = {2025, 2026};

// Fills customers and articles before the invoices that name them. The codes are computed with the
// same remainders on both sides, so every invoice line finds its customer and its article when the
// extraction joins the catalogues.
struct SalesInstallation : BenchInstallation {
    SalesInstallation() : BenchInstallation(BenchInstallationOptions{.years = salesYears})
    {
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        fill(company(QStringLiteral("CLIENTI")), [](db::Connection &c) {
            for (int i = 1; i <= salesCustomers; ++i)
                c.Execute(QStringLiteral("INSERT INTO tbClienti (CODICE, NOMINATIVO, NAZIONE, TIPANA, ZONA) VALUES "
                                         "(?, ?, 'ITALIA', 'CLIENTE', 'NORD')"),
                          {i, QStringLiteral("Cliente di prova %1").arg(i)});
        });
        fill(company(QStringLiteral("ARTICOLI")), [](db::Connection &c) {
            // The remainders spread the articles over the category levels: the first runs from 1
            // to 5, the second from 2 to 8, and the third is 0 unless the number is a multiple of
            // 3. Article 6 gets 2, 8 and 4, article 7 gets 3, 2 and 0.
            for (int i = 1; i <= salesArticles; ++i)
                c.Execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1, CODICE_CAT, "
                                         "CODICE_CATT1, CODICE_CATT2) VALUES (?, ?, 'PZ', ?, ?, ?)"),
                          {QStringLiteral("ART%1").arg(i), QStringLiteral("Articolo in vendita numero %1").arg(i),
                           1 + i % 5, 2 + i % 7, i % 3 ? 0 : 3 + i % 5});
        });
        for (int year : salesYears) {
            const QString yy = QString::number(year % 100);
            // One call of the function writes one whole invoice, the header and its ten lines, so
            // the count is 50 000 / 10 = 5 000 invoices. The index starts at 0 and the document
            // numbers at 1.
            fillInBatches(
                company(QStringLiteral("FATTURE")), salesLinesPerYear / salesLinesPerInvoice,
                [&](db::Session &s, int i) {
                    // The date is text in the form ddmmyyyy: invoice index 13 of 2025 gets
                    // "14022025". Days stop at 28 so that every day and month pair is a real date.
                    s.execute(QStringLiteral("INSERT INTO tbMovFV%1 (NUMERO_DOC, NUMERO, DATA, CODICE_CF, "
                                             "NOMIN_CF, CODICE_AG, CODICE_AG1) VALUES (?, ?, ?, ?, ?, 1, 0)")
                                  .arg(yy),
                              {i + 1, i + 1,
                               QStringLiteral("%1%2%3")
                                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                   .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                   .arg(year),
                               1 + i % salesCustomers,
                               QStringLiteral("Cliente di prova %1").arg(1 + i % salesCustomers)});
                    // The article index moves on by 7 an invoice and by 1 a line, wrapping at 2
                    // 000: invoice index 1 sells ART8 to ART17, and index 285 reaches ART2000 on
                    // its fifth line and goes on with ART1. Quantities run from 1 to 10 and prices
                    // from 12.5 to 21.5.
                    for (int r = 0; r < salesLinesPerInvoice; ++r)
                        s.execute(QStringLiteral("INSERT INTO tbMovvFV%1 (NUMERO_DOC, NUMERO, CODICE, "
                                                 "DESCRIZION, UNITA_MIS1, QUANTITA, PREZZ_VEND) VALUES (?, "
                                                 "?, ?, ?, 'PZ', ?, ?)")
                                      .arg(yy),
                                  {i + 1, r + 1, QStringLiteral("ART%1").arg(1 + (i * 7 + r) % salesArticles),
                                   QStringLiteral("Articolo in vendita numero %1").arg(1 + (i * 7 + r) % salesArticles),
                                   double(1 + r), 12.5 + r});
                });
        }
    }
};

// Built on the first call and shared by both benchmarks, so they read the same data and the
// filling is paid for once. Each benchmark calls it before its timer starts.
SalesInstallation &salesInstallation()
{
    static SalesInstallation installation;
    return installation;
}

// Mean seconds of one raw run, left here by the first benchmark for the second to divide by. It
// stays 0 when the command line leaves the raw benchmark out.
double salesRawSeconds = 0;

// The raw engine on the invoice file with the other catalogues attached, every row of each
// year's statement written by libxlsxwriter.
void salesRawRun(const QString &target)
{
    QString articles = QStringLiteral("ARTICOLI");
    QString customers = QStringLiteral("CLIENTI");
    const QString companyFolder = db::hostPath(GCompanyFolder().PathDitta);
    sqlite3 *db = nullptr;
    // The invoice file is the main database of this connection; the other catalogues are attached
    // to it later under their own names.
    if (sqlite3_open_v2((companyFolder + QStringLiteral("/FATTURE.mdf")).toUtf8().constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open the invoices"));
    // Must come before the first prepare: SQLite rejects a statement that calls a function the
    // connection does not know.
    db::SqliteSession::registerFunctions(db);
    const QByteArray file = QFile::encodeName(target);
    lxw_workbook *book = workbook_new(file.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "SCHEDADATI");
    QStringList attached;
    // Row 0 is left free, as the first row above the data. The counter is not reset between years,
    // so the rows of 2026 follow those of 2025.
    lxw_row_t row = 1;
    for (int year : salesYears) {
        const QString s = QStringLiteral("FV") + QString::number(year % 100);
        const db::Translation t = db::translateSql(bi::salesLinesByCustomerStatement(s, year, articles, customers),
                                                   db::EngineKind::SQLite, QStringLiteral("FATTURE"));
        // Both years' statements can name the same catalogues, and SQLite refuses a second ATTACH
        // under a name already in use, so the list remembers what an earlier year attached.
        for (const QString &other : t.catalogues) {
            if (attached.contains(other))
                continue;
            // VARIE is found in the common folder, the other catalogues beside the invoice file in
            // the company's folder.
            const QString path = other == QLatin1String("VARIE")
                                     ? db::hostPath(GFolders().PathAltro) + QStringLiteral("/VARIE.mdf")
                                     : companyFolder + u'/' + other + QStringLiteral(".mdf");
            const QByteArray attach = QStringLiteral("ATTACH DATABASE '%1' AS \"%2\"").arg(path, other).toUtf8();
            if (sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
            attached << other;
        }
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, t.sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // Integers and reals share one branch because a worksheet cell holds numbers as
                // doubles. A null falls to the default and leaves its cell unwritten, while the
                // column index still moves on.
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                case SQLITE_FLOAT:
                    worksheet_write_number(sheet, row, lxw_col_t(c), sqlite3_column_double(stmt, c), nullptr);
                    break;
                case SQLITE_TEXT:
                    worksheet_write_string(sheet, row, lxw_col_t(c),
                                           reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)), nullptr);
                    break;
                default:
                    break;
                }
            }
            ++row;
        }
        // Finalized before the connection closes, since sqlite3_close refuses to close while a
        // statement is still open.
        sqlite3_finalize(stmt);
    }
    // libxlsxwriter puts the file together at this call and frees the workbook with its sheet, so
    // the cost of writing to disk falls inside the measured time.
    workbook_close(book);
    sqlite3_close(db);
}

void RawEngineAndXlsxWriter(benchmark::State &state)
{
    // Builds the data before the timer starts; otherwise the first benchmark to run would carry
    // the whole filling in its time.
    salesInstallation();
    const QString target = salesInstallation().root.path() + QStringLiteral("/raw.xlsx");
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        salesRawRun(target);
    salesRawSeconds = timer.elapsed() / 1000.0 / double(state.iterations());
}

void SalesExtractionIntoItsWorkbook(benchmark::State &state)
{
    salesInstallation();
    // One run object serves all iterations; the row and the parameters are set once, outside the
    // timing.
    bi::BiRun run;
    {
        // The block destroys the recordset and the connection before the extraction is timed, so
        // the task catalogue is not held open by this function.
        db::Connection c;
        c.Open(tasksConnectionString());
        db::RecordsetPtr rs = c.OpenRecordset(QStringLiteral("SELECT * FROM tbBI WHERE RIFBI = 1"));
        if (rs->Eof())
            benchSetUpFailed(QStringLiteral("no extraction 1"));
        run.row = bi::biRowFrom(*rs);
    }
    run.parameters.fromYear = QStringLiteral("2025");
    run.parameters.year = QStringLiteral("2026");
    double seconds = 0;
    // The library does not give the loop body its own elapsed time, so a second timer adds up the
    // seconds that the ratio needs.
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!bi::runBiExtraction(run))
            benchSetUpFailed(QStringLiteral("the extraction failed"));
        seconds += timer.elapsed() / 1000.0;
    }
    state.counters["rows"] = run.rowCount;
    // Mean of this benchmark over the mean of the raw one: 3 seconds in 2 iterations against a raw
    // 1.0 gives 1.5. Without a raw time there is nothing to divide by and the counter is left out.
    if (salesRawSeconds > 0)
        state.counters["ratio"] = seconds / double(state.iterations()) / salesRawSeconds;
}

} // namespace

// Registered first because benchmarks run by default in the order of registration, and the next
// one needs the raw time.
BENCHMARK(RawEngineAndXlsxWriter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SalesExtractionIntoItsWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);
