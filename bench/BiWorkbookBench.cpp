// 100 000 rows of 12 columns (numbers, texts and dates) pasted by the workbook layer into
// the shipped sales workbook (opened, its data range cleared, the rows written, the file
// saved in place) against libxlsxwriter writing the same cells into a new file. The layer
// should stay within 2 times the direct time; its measure prints the counter "ratio".
#include "install/InstalledWorkbooks.h"
#include "platform/office/Workbook.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace
{

// The two sizes fix the range cleared in the sheet: 12 columns are A to L, and 100 000 rows below
// the first one end at row 100001. A change here must go with the text "A2:L100001".
constexpr int biRows = 100000;
constexpr int biColumns = 12;

// The rows are built on the first call and then shared, so both sides write identical cells. Both
// benchmarks call it once before their timers, which keeps the building out of the measures.
const QList<QVariantList> &biSourceRows()
{
    static const QList<QVariantList> rows = [] {
        QList<QVariantList> list;
        list.reserve(biRows);
        const QDate first(2026, 1, 1);
        // Row 17 holds month 6, code C00017, the date 18 January 2026, article ART17, quantity 1,
        // price 29.5 and amount 29.5. The month column and the date follow separate remainders and
        // need not agree. The 365 offsets keep the dates inside 2026.
        for (int i = 0; i < biRows; ++i)
            list << QVariantList{2026,
                                 i % 12 + 1,
                                 QStringLiteral("C%1").arg(i % 500, 5, 10, QLatin1Char('0')),
                                 QStringLiteral("Cliente di prova %1").arg(i % 500),
                                 QStringLiteral("IT"),
                                 first.addDays(i % 365),
                                 QStringLiteral("ART%1").arg(i % 2000),
                                 QStringLiteral("Articolo in vendita numero %1").arg(i % 2000),
                                 QStringLiteral("PZ"),
                                 double(i % 17 + 1),
                                 12.5 + i % 100,
                                 (i % 17 + 1) * (12.5 + i % 100)};
        return list;
    }();
    return rows;
}

// Static so that the folder outlives the benchmarks that share it; QTemporaryDir removes it with
// its files when the program ends.
QTemporaryDir &biFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// The shipped workbook, written once by the installer's routine.
QString biShippedWorkbook()
{
    static const QString path = [] {
        const QString shared = biFolder().path() + QStringLiteral("/CONDIVISA");
        // The routine answers with a text that is empty on success. Any other answer ends the
        // program, since there would be no workbook to fill.
        const QString failed = installBiWorkbooks(QStringLiteral(ZAVRO_SOURCE_DIR "/data/seed/DITTE/tbBI.tsv"), shared);
        if (!failed.isEmpty())
            qFatal("%s", qPrintable(failed));
        return shared + QStringLiteral("/BI/Vendite_Clienti_Agenti.xlsx");
    }();
    return path;
}

// Mean seconds of one direct write, set by the first benchmark and read by the second; 0 means the
// first did not run.
double biDirectSeconds = 0;

void biWriteDirect(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "SCHEDADATI");
    // A worksheet stores a date as a serial number, so without a date format the cell would show a
    // plain number.
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    const QList<QVariantList> &rows = biSourceRows();
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < biColumns; ++c) {
            const QVariant &v = rows[r][c];
            // One row down, so the data starts at A2 as it does when the workbook layer pastes it.
            const lxw_row_t row = lxw_row_t(r + 1);
            const lxw_col_t col = lxw_col_t(c);
            // Dates and texts are told apart by the stored type; what remains, the integers and
            // doubles, is written as a number.
            if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, row, col, &dt, date);
            } else if (v.typeId() == QMetaType::QString) {
                worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr);
            } else {
                worksheet_write_number(sheet, row, col, v.toDouble(), nullptr);
            }
        }
    workbook_close(book);
}

void XlsxWriterNewFile(benchmark::State &state)
{
    biSourceRows();
    const QString path = biFolder().path() + QStringLiteral("/direct.xlsx");
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        biWriteDirect(path);
    biDirectSeconds = timer.elapsed() / 1000.0 / double(state.iterations());
}

void WorkbookLayerIntoShippedWorkbook(benchmark::State &state)
{
    const QString shipped = biShippedWorkbook();
    biSourceRows();
    const QString path = biFolder().path() + QStringLiteral("/filled.xlsx");
    double seconds = 0;
    for (auto _ : state) {
        // Every iteration starts from an unfilled copy of the shipped workbook. The old file is
        // removed first because QFile::copy does not overwrite. Neither step counts: the library's
        // clock is paused and the inner timer has not started.
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(shipped, path);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        // Opening and saving are inside the timer, so the ratio charges the layer for reading and
        // rewriting the shipped workbook, which the direct side does not have to do.
        auto book = office::Workbook::open(path);
        office::Worksheet &sheet = book->sheet(QStringLiteral("SCHEDADATI"));
        sheet.clearRange(QStringLiteral("A2:L100001"));
        sheet.pasteRows(QStringLiteral("A2"), biSourceRows());
        book->save(path);
        seconds += timer.elapsed() / 1000.0;
    }
    if (biDirectSeconds > 0)
        state.counters["ratio"] = seconds / double(state.iterations()) / biDirectSeconds;
}

} // namespace

// Must stay ahead of the layer's benchmark, which divides by the time this one leaves.
BENCHMARK(XlsxWriterNewFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WorkbookLayerIntoShippedWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);
