// "Calcola Medie" of a production quote: the past jobs of two years of 10 000 jobs each (one in
// four made the quote's product, four lines apiece, three of them processing lines of the
// quote's three work centres) read and summed by centre, their averages taken, and written into
// the quote's twelve lines in one transaction; against the raw engine running the same
// statements with the same bound values (the two probes of each year's tables, the extraction,
// the quote's lines and the line updates in one transaction) and summing the same rows.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "core/TextRoutines.h"
#include "jobs/engine/ProcessingAverages.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QMap>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

// Times the averaging of past jobs into a quote's lines twice over the same data: through the
// program's own calls and through prepared SQLite statements. Both benchmarks take one lazily
// built installation, whose constructor fills the job tables of 2025 and 2026 and then the quote.
// From there the path is the same: job rows are gathered, summed per work centre, divided by the
// number of jobs and spread over the quote's lines. The benchmarks write to the same quote, so its
// lines keep the values of the last iteration.
constexpr int jobsPerYear = 10000;
constexpr int linesPerJob = 4;
constexpr int quoteLineCount = 12;
const QString product = QStringLiteral("CARTER-PR");

// The base is constructed before these members, so company() can be called in their initialisers,
// and centres is already filled when the constructor body picks the quote's centres from it.
struct Installation : BenchInstallation {
    QString commesse = company(QStringLiteral("COMMESSE"));
    QString commesseFile; // host path of COMMESSE
    qlonglong quote = 0;
    QList<AverageCentre> centres = {
        {1, QStringLiteral("TAGLIO LAMIERA")}, {2, QStringLiteral("PIEGATURA")}, {6, QStringLiteral("VERNICIATURA")}};

    Installation() : BenchInstallation(BenchInstallationOptions{.mainWindow = false, .years = {2025, 2026}})
    {
        for (const QString &yy : {QStringLiteral("25"), QStringLiteral("26")}) {
            fillInBatches(commesse, jobsPerYear, [yy](db::Session &s, int i) {
                // Jobs 0, 4, 8 and so on carry the product, which makes 2 500 matching jobs a year
                // and 5 000 over the two years.
                const bool made = i % 4 == 0;
                s.execute(QStringLiteral("INSERT INTO tbCom") + yy +
                              QStringLiteral(" (NUMERO, DATA, DESCRIZIONE, CODICE_CF, NOMIN_CF, DATAINIZLAV, "
                                             "DATAFINLAV, CODPROD, DESPROD, QTAPROD, COSTOMEDIO, COSTIVARI, EVASO) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SI')"),
                          {i + 1, QStringLiteral("1506") + yy, QStringLiteral("COMMESSA %1").arg(i), 1 + i % 50,
                           QStringLiteral("CLIENTE %1").arg(i % 50), QStringLiteral("0106") + yy,
                           QStringLiteral("3006") + yy, made ? product : QStringLiteral("QUADRO-EL"),
                           made ? QStringLiteral("CARTER DI PROTEZIONE VERNICIATO")
                                : QStringLiteral("QUADRO ELETTRICO DI CANTIERE"),
                           1 + i % 5, 80.0 + i % 13, 5.0 + i % 7});
            });
            fillInBatches(commesse, jobsPerYear * linesPerJob, [yy](db::Session &s, int i) {
                const int job = i / linesPerJob + 1, line = i % linesPerJob;
                // The fourth line has centre 0 and type 'A', so the extraction's Tipo = 'L'
                // condition drops it.
                static const int centreOf[] = {1, 2, 6, 0};
                s.execute(QStringLiteral("INSERT INTO tbComm") + yy +
                              QStringLiteral(" (NUMERO_DOC, POSIZIONE, TIPO, CODCENTRO, DESCRIZION, QUANTITA, "
                                             "QUANTITA1, QUANTITA2, PREZZ_ACQU, SCON_RICAR) VALUES "
                                             "(?, ?, ?, ?, ?, ?, ?, ?, 40, 20)"),
                          {job, line + 1, line < 3 ? QStringLiteral("L") : QStringLiteral("A"), centreOf[line],
                           QStringLiteral("RIGA %1").arg(line), 0.5 + (job + line) % 9, 0.0, 0.0});
            });
        }
        // the quote: four lines of each centre's kind, processing lines of the three centres
        // and article lines
        fill(commesse, [this](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbPrv26 (NUMERO, DATA, DESCRIZIONE, CODPROD, DESPROD, QTAPROD, "
                                     "RICARSCON, NUMDEC) VALUES (9300, '150626', 'OFFERTA CARTER', ?, "
                                     "'CARTER DI PROTEZIONE VERNICIATO', 2, 0, 2)"),
                      {product});
            // The insert leaves NUMERO_DOC to the table, so it is read back here through the
            // quote's NUMERO; the lines below and both benchmarks address the quote by it.
            db::Recordset number;
            number.Open(QStringLiteral("SELECT NUMERO_DOC FROM tbPrv26 WHERE NUMERO = 9300"), c, db::adOpenForwardOnly,
                        db::adLockReadOnly);
            quote = number.value(QStringLiteral("NUMERO_DOC")).toLongLong();
            number.Close();
            for (int line = 0; line < quoteLineCount; ++line) {
                // Every fourth line is an article line with centre 0. The twelve lines thus hold
                // nine processing lines, three for each of the centres 1, 2 and 6.
                const int centre = line % 4 == 3 ? 0 : centres[line % 4].code;
                c.Execute(QStringLiteral("INSERT INTO tbPrvv26 (NUMERO_DOC, POSIZIONE, TIPO, CODCENTRO, DESCRIZION, "
                                         "QUANTITA, QUANTITA1, QUANTITA2, PREZZ_ACQU, SCON_RICAR, VALUTA, "
                                         "CODICE_IVA) VALUES (?, ?, ?, ?, ?, 1, 1, 1, ?, 20, 1, '22')"),
                          {quote, line + 1, centre ? QStringLiteral("L") : QStringLiteral("A"), centre,
                           QStringLiteral("RIGA %1").arg(line), 35.0 + line});
            }
        });
        commesseFile = catalogueFile(QStringLiteral("COMMESSE.mdf"));
    }
};

Installation &installation()
{
    // Built on the first call and kept until the program ends. Both benchmarks call this before
    // their timed loop, so the filling is not measured.
    static Installation inst;
    return inst;
}

AverageJobFilter productFilter()
{
    AverageJobFilter f;
    f.productPrefix = product;
    return f;
}

void BM_ProcessingAverages(benchmark::State &state)
{
    Installation &inst = installation();
    int jobs = 0, written = 0;
    for (auto _ : state) {
        // Opening and closing the connection belong to the measured time here, while the raw
        // benchmark opens its file and prepares its statements before the loop.
        db::Connection c;
        c.Open(inst.commesse);
        const QList<AverageJobRow> rows = listAverageJobs(c, inst.centres, 2025, 2026, productFilter());
        const std::vector<double> averages = averageValues(rows, int(inst.centres.size()));
        written = applyProcessingAverages(c, QStringLiteral("tbPrvv26"), inst.quote, inst.centres, averages,
                                          AverageLinePricing{});
        jobs = int(rows.size());
        c.Close();
    }
    state.counters["jobs"] = jobs;
    state.counters["lines"] = written;
}

// The same statements as the engine gives them, on the engine alone.
void BM_RawEngineSameStatements(benchmark::State &state)
{
    Installation &inst = installation();
    RawSqliteWriter raw(inst.commesseFile, QStringLiteral("COMMESSE"));
    // The statements belong to raw, which finalises them in its destructor; this struct just
    // groups those of one year.
    struct Year {
        sqlite3_stmt *probeHeader, *probeLines, *extraction;
    };
    QList<Year> years;
    for (const QString &yy : {QStringLiteral("25"), QStringLiteral("26")}) {
        const QString h = QStringLiteral("tbCom") + yy, l = QStringLiteral("tbComm") + yy;
        years.append({raw.prepare(QStringLiteral("SELECT TOP(1) NUMERO_DOC FROM ") + h),
                      raw.prepare(QStringLiteral("SELECT TOP(1) NUMERO_DOC FROM ") + l),
                      raw.prepare(QStringLiteral("SELECT %1.NUMERO_DOC, %1.CODICE_CF, %1.NOMIN_CF, %1.DATAINIZLAV, "
                                                 "%1.DATAFINLAV, %1.DESPROD, %1.QTAPROD, %1.COSTOMEDIO, %1.COSTIVARI, "
                                                 "%2.CODCENTRO, %2.QUANTITA FROM %1 INNER JOIN %2 ON %1.NUMERO_DOC = "
                                                 "%2.NUMERO_DOC WHERE %1.CODPROD LIKE ? ESCAPE '!' AND %2.Tipo = 'L' "
                                                 "ORDER BY %1.NUMERO_DOC, %2.CODCENTRO")
                                      .arg(h, l))});
    }
    // The discounts, FATMLT1, currency and VAT code are selected to keep the statement the same,
    // but the loop below reads just the first four columns.
    sqlite3_stmt *quoteLines = raw.prepare(
        QStringLiteral("SELECT SQZ, CODCENTRO, PREZZ_ACQU, SCON_RICAR, SCONTO1, SCONTO2, FATMLT1, VALUTA, CODICE_IVA "
                       "FROM tbPrvv26 WHERE NUMERO_DOC = ? ORDER BY SQZ"));
    sqlite3_stmt *update =
        raw.prepare(QStringLiteral("UPDATE tbPrvv26 SET QUANTITA2 = ?, QUANTITA = ?, QUANTITA1 = ?, PREZZ_VEND = ?, "
                                   "PREZZ_SCONT = ?, PREZZ_IVATO = ? WHERE SQZ = ?"));
    const int k = int(inst.centres.size());
    // The wildcard is added after the escaping, so it stays a wildcard and the match is on the
    // start of CODPROD.
    const QString like = escapedLikeText(product) + QStringLiteral("%");
    int jobs = 0, written = 0;
    for (auto _ : state) {
        // the jobs, summed by centre
        std::vector<double> sums(size_t(k) + 2, 0.0);
        jobs = 0;
        for (const Year &y : years) {
            raw.value(y.probeHeader, {});
            raw.value(y.probeLines, {});
            raw.bind(y.extraction, {like});
            // Declared inside the year loop because job numbers restart with each year's table:
            // job 1 of 2025 and job 1 of 2026 must not run together. The value -1 means that no
            // job has been read yet.
            qlonglong current = -1;
            std::vector<double> row;
            // Closes the job just read by adding its row to the totals. A negative figure counts
            // as zero, yet the job still counts in the divisor; with no job read, nothing happens.
            const auto finish = [&] {
                if (current < 0)
                    return;
                for (size_t i = 0; i < sums.size(); ++i)
                    sums[i] += row[i] > 0 ? row[i] : 0;
                ++jobs;
            };
            // The extraction is ordered by NUMERO_DOC, so the lines of a job arrive together and a
            // change of number marks the end of the previous job. Without that order a job would
            // be counted several times.
            while (sqlite3_step(y.extraction) == SQLITE_ROW) {
                const qlonglong job = sqlite3_column_int64(y.extraction, 0);
                if (job != current) {
                    finish();
                    current = job;
                    for (int c = 1; c <= 6; ++c)
                        benchmark::DoNotOptimize(sqlite3_column_text(y.extraction, c));
                    row.assign(size_t(k) + 2, 0.0);
                    // The join repeats the header's costs on each line of the job. They are taken
                    // once, at its first line; adding them per line would triple them for a job
                    // with three processing lines.
                    row[size_t(k)] = sqlite3_column_double(y.extraction, 7);
                    row[size_t(k) + 1] = sqlite3_column_double(y.extraction, 8);
                }
                const int centre = sqlite3_column_int(y.extraction, 9);
                // Several lines of one centre add up in the same slot. A centre that is not in the
                // list adds nothing, though its job is still counted.
                for (int i = 0; i < k; ++i)
                    if (inst.centres[i].code == centre)
                        row[size_t(i)] += sqlite3_column_double(y.extraction, 10);
            }
            // The last job has no following row to close it, so it is closed here.
            finish();
            // SQLite refuses to bind a statement that has been stepped and not reset, so the next
            // iteration's bind depends on this.
            sqlite3_reset(y.extraction);
        }
        // The divisor is all the jobs found, including those without a line of the centre. With no
        // jobs it becomes 1, which leaves the sums at zero instead of dividing by zero.
        for (double &s : sums)
            s /= jobs > 0 ? jobs : 1;
        // the quote's lines, then their updates in one transaction
        struct Line {
            qlonglong sqz;
            int centre;
            double purchase, markup;
        };
        QList<Line> lines;
        // The lines are collected and counted before any is written, because each line's share
        // depends on how many lines its centre has in the whole quote.
        QMap<int, int> perCentre;
        raw.bind(quoteLines, {inst.quote});
        while (sqlite3_step(quoteLines) == SQLITE_ROW) {
            lines.append({sqlite3_column_int64(quoteLines, 0), sqlite3_column_int(quoteLines, 1),
                          sqlite3_column_double(quoteLines, 2), sqlite3_column_double(quoteLines, 3)});
            ++perCentre[lines.last().centre];
        }
        sqlite3_reset(quoteLines);
        raw.exec("BEGIN IMMEDIATE");
        written = 0;
        for (const Line &l : lines) {
            int column = -1;
            // Centre 0 never matches, so article lines keep column -1 and are skipped without
            // being counted as written.
            for (int i = 0; i < k; ++i)
                if (inst.centres[i].code == l.centre && l.centre != 0)
                    column = i;
            if (column < 0)
                continue;
            // The average is split evenly among the centre's lines: an average of 4.5 over three
            // lines gives 1.5 to each, so that together they amount to the average again.
            const double a = sums[size_t(column)] / perCentre.value(l.centre, 1);
            // The purchase price plus its markup, rounded to cents: 35 with 20 per cent gives
            // 42.00.
            const double price = std::round(l.purchase * (1 + l.markup / 100) * 100) / 100;
            // The values follow the order of the placeholders in the update. With a price of 42
            // and a quantity of 1.5, PREZZ_VEND is 63, PREZZ_SCONT 42 and PREZZ_IVATO 76.86. The
            // factor 1.22 is fixed because the quote's lines were all filled with VAT code '22'.
            raw.run(update, {a, a, a, price * a, price, price * a * 1.22, l.sqz});
            ++written;
        }
        raw.exec("COMMIT");
    }
    // Both counters are reset within each iteration, so they report one run and not the total of
    // the five.
    state.counters["jobs"] = jobs;
    state.counters["lines"] = written;
}

} // namespace

// The fixed count replaces the library's own choice of iterations, so both benchmarks run the same
// number of times.
BENCHMARK(BM_ProcessingAverages)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawEngineSameStatements)->Unit(benchmark::kMillisecond)->Iterations(5);
