// A 10 000-row report written by the report engine (definition, layout routine with its
// fitting of every text, page list, then drawing or the workbook writer) against the same
// rows written directly: to a PDF file with QPdfWriter, in the same font and row height with
// the headings on every page, and to a workbook with libxlsxwriter, heading row, typed cells
// and the total. The engine should stay within 1.5 times the direct time; the ratios are
// printed as the counters "ratio" of the engine's measures.
#include "platform/report/PageOutput.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace
{

constexpr int rowCount = 10000;

// Columns of 60, 300 and 100 points from the left margin of 36 start at 36, 96 and 396 and end at
// 496. The direct measures repeat these numbers by hand, so a change here must be made there too,
// or the ratios compare different reports.
const char *definition = "paper A4 portrait\n"
                         "margins 36 36 36 36\n"
                         "font \"DejaVu Sans\" 9\n"
                         "table tbRighe VARIE tbRighe\n"
                         "column 60 right text 'N.' {tbRighe.N}\n"
                         "column 300 left 'Descrizione' {tbRighe.DESCR}\n"
                         "column 100 right total decimals 2 'Importo' {tbRighe.IMPORTO}\n";

// Builds the rows that all the measures share. The number and the amount are doubles, so the
// workbook gets numeric cells; the amounts run from 0 to 12498.75 in steps of 1.25, which a double
// holds exactly.
report::TableRows rows()
{
    report::TableRows t{{QStringLiteral("N"), QStringLiteral("DESCR"), QStringLiteral("IMPORTO")}, {}};
    t.rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i)
        t.rows << QVariantList{double(i + 1), QStringLiteral("Movimento di prova numero %1").arg(i + 1), i * 1.25};
    return t;
}

// The last direct time of each output, for the engine's ratio.
double &directSeconds(const char *output)
{
    // Zero means not measured yet. The first letter alone picks the slot: 'p' for the PDF,
    // anything else for the workbook. The reference returned lets the direct measures store their
    // time through the same function.
    static double pdf = 0, xlsx = 0;
    return output[0] == 'p' ? pdf : xlsx;
}

void reportRatio(benchmark::State &state, double seconds, const char *output)
{
    // Without a direct time, as when a filter leaves that benchmark out, no ratio is shown rather
    // than a division by zero. `seconds` covers all the iterations, the stored time just one.
    if (directSeconds(output) > 0)
        state.counters["ratio"] = seconds / state.iterations() / directSeconds(output);
}

void QPdfWriterDirect(benchmark::State &state)
{
    QTemporaryDir dir;
    const report::TableRows data = rows();
    const QLocale italian(QLocale::Italian);
    QElapsedTimer timer;
    double seconds = 0;
    for (auto _ : state) {
        timer.start();
        QPdfWriter writer(dir.filePath(QStringLiteral("direct.pdf")));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // Positions below are in points, 72 to the inch, while the painter at this resolution
        // counts 600 to the inch: 36 points become 300 units.
        const double scale = 600 / 72.0;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        QFont bold = font;
        bold.setBold(true);
        const double lineHeight = 13.5;
        // Each text is inset by 2 points on both sides of its column: the first column, 36 to 96,
        // is drawn from 38 with a width of 56.
        const auto cell = [&](double x, double y, double width, Qt::Alignment align, const QString &text) {
            painter.drawText(QRectF(x * scale, y * scale, width * scale, lineHeight * scale), align | Qt::AlignVCenter,
                             text);
        };
        // Leaves the plain font set, as rows follow the headings at both calls. The rule lies at
        // 36 + 13.5 = 49.5, and the rows start 2 points below it.
        const auto headings = [&] {
            painter.setFont(bold);
            cell(38, 36, 56, Qt::AlignRight, QStringLiteral("N."));
            cell(98, 36, 296, Qt::AlignLeft, QStringLiteral("Descrizione"));
            cell(398, 36, 96, Qt::AlignRight, QStringLiteral("Importo"));
            painter.drawLine(QPointF(36 * scale, 49.5 * scale), QPointF(496 * scale, 49.5 * scale));
            painter.setFont(font);
        };
        headings();
        double y = 51.5;
        double total = 0;
        for (const QVariantList &row : data.rows) {
            // 805.89 is the A4 height of 841.89 points less the bottom margin of 36. The 55th row
            // of a page ends at 794 and a 56th would end at 807.5, so a page takes 55 rows.
            if (y + lineHeight > 805.89) {
                writer.newPage();
                headings();
                y = 51.5;
            }
            total += row[2].toDouble();
            cell(38, y, 56, Qt::AlignRight, QString::number(row[0].toDouble(), 'f', 0));
            cell(98, y, 296, Qt::AlignLeft, row[1].toString());
            cell(398, y, 96, Qt::AlignRight, italian.toString(row[2].toDouble(), 'f', 2));
            y += lineHeight;
        }
        // The 10 000 rows fill 181 pages and put 45 rows on the last, so the total is drawn at 659
        // with no need for a page check.
        painter.setFont(bold);
        cell(398, y, 96, Qt::AlignRight, italian.toString(total, 'f', 2));
        // Ending the painter completes the PDF, so it must come before the clock is read for that
        // work to count.
        painter.end();
        seconds += timer.nsecsElapsed() / 1e9;
    }
    directSeconds("pdf") = seconds / state.iterations();
}

// The engine's measure: the report rendered from the rows, then written by `write`.
template <typename Write> void measureEngine(benchmark::State &state, const char *output, Write write)
{
    // Parsing the definition and binding the rows stay outside the clock; rendering and writing
    // are inside it. `output` serves both as the file's extension and as the key of the direct
    // time.
    QTemporaryDir dir;
    const report::TableRows data = rows();
    report::Report r(report::ReportDefinition::parse(QString::fromUtf8(definition)), QStringLiteral("bench.rpt"));
    r.bindTable(1, data);
    QElapsedTimer timer;
    double seconds = 0;
    for (auto _ : state) {
        timer.start();
        write(r.render({}), dir.filePath(QStringLiteral("engine.") + QLatin1String(output)));
        seconds += timer.nsecsElapsed() / 1e9;
    }
    reportRatio(state, seconds, output);
}

void ReportEngineToPdf(benchmark::State &state)
{
    measureEngine(state, "pdf", [](const report::PageList &pages, const QString &file) {
        report::writePdf(pages, file, QStringLiteral("bench"));
    });
}

void XlsxWriterDirect(benchmark::State &state)
{
    QTemporaryDir dir;
    const report::TableRows data = rows();
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("direct.xlsx")));
    QElapsedTimer timer;
    double seconds = 0;
    for (auto _ : state) {
        timer.start();
        lxw_workbook_options options{};
        // In this mode the library writes out each row once a later one begins, so the cells must
        // be written in row order: headings, data, then the total.
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(file.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, "bench");
        lxw_format *bold = workbook_add_format(book);
        format_set_bold(bold);
        // The formats belong to the workbook, which frees them when it is closed.
        lxw_format *amount = workbook_add_format(book);
        format_set_num_format(amount, "#,##0.00");
        lxw_format *boldAmount = workbook_add_format(book);
        format_set_num_format(boldAmount, "#,##0.00");
        format_set_bold(boldAmount);
        // The report's widths in points are scaled to the character units of a sheet: 60 gives
        // about 10.9, 300 about 54.5 and 100 about 18.2.
        worksheet_set_column(sheet, 0, 0, 60 / 5.5, nullptr);
        worksheet_set_column(sheet, 1, 1, 300 / 5.5, nullptr);
        worksheet_set_column(sheet, 2, 2, 100 / 5.5, nullptr);
        worksheet_write_string(sheet, 0, 0, "N.", bold);
        worksheet_write_string(sheet, 0, 1, "Descrizione", bold);
        worksheet_write_string(sheet, 0, 2, "Importo", bold);
        // Rows count from zero and the headings take row 0. After the loop `row` is 10001, where
        // the total goes.
        lxw_row_t row = 1;
        double total = 0;
        for (const QVariantList &r : data.rows) {
            worksheet_write_number(sheet, row, 0, r[0].toDouble(), nullptr);
            worksheet_write_string(sheet, row, 1, r[1].toString().toUtf8().constData(), nullptr);
            worksheet_write_number(sheet, row, 2, r[2].toDouble(), amount);
            total += r[2].toDouble();
            ++row;
        }
        worksheet_write_string(sheet, row, 0, "Totale", bold);
        worksheet_write_number(sheet, row, 2, total, boldAmount);
        worksheet_freeze_panes(sheet, 1, 0);
        worksheet_autofilter(sheet, 0, 0, row, 2);
        // Closing assembles and writes the file and frees the workbook, so it belongs inside the
        // time measured, and nothing may use `book` or `sheet` after it.
        workbook_close(book);
        seconds += timer.nsecsElapsed() / 1e9;
    }
    directSeconds("xlsx") = seconds / state.iterations();
}

void ReportEngineToXlsx(benchmark::State &state)
{
    measureEngine(state, "xlsx", [](const report::PageList &pages, const QString &file) {
        report::exportPages(pages, report::ExportFormat::Excel, file, QStringLiteral("bench"));
    });
}

// The layout alone, the part of both engine measures that the direct ones do not do.
void ReportLayoutAlone(benchmark::State &state)
{
    const report::TableRows data = rows();
    report::Report r(report::ReportDefinition::parse(QString::fromUtf8(definition)), QStringLiteral("bench.rpt"));
    r.bindTable(1, data);
    for (auto _ : state) {
        const report::PageList pages = r.render({});
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(pages.pages.size());
    }
}

} // namespace

// Each direct measure runs before the engine's, which divides its time by it.
BENCHMARK(QPdfWriterDirect)->Unit(benchmark::kMillisecond)->Iterations(5);
// With the iterations fixed, the library calls the function once for all five, without trial runs
// to find a count.
BENCHMARK(ReportEngineToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(XlsxWriterDirect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReportEngineToXlsx)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReportLayoutAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
