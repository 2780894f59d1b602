// A run of 10 000 article labels, each with its description, its price and an EAN-13 bar code,
// printed by the label engine on the built-in PDF printer (3 x 8 labels on each A4 sheet),
// against the same texts and libzint symbols drawn at the same places with QPdfWriter
// directly. The engine should stay within twice the direct time; the ratio is printed as the
// counter "ratio" of the engine's measure.
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "printing/engine/LabelBarcode.h"
#include "printing/engine/LabelRun.h"

#include <QElapsedTimer>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// At 24 labels a sheet this makes 416 full sheets and one of 16 labels, 417 pages.
constexpr int labelCount = 10000;
// In inches: three labels 2.7559 wide take 8.2677 of the A4 width, and eight 1.4567 high take
// 11.6536 of its height.
const LabelPaper sheet{1.4567, 2.7559, 3, 8, 0, 0.0197};

LabelField field(const char *column, double col, double rig, int length)
{
    LabelField f;
    f.CAMPO = QString::fromLatin1(column);
    f.TIPOCAMPO = QStringLiteral("T");
    f.COL = col;
    f.RIG = rig;
    f.LUNGHEZZA = length;
    return f;
}

// The direct measure repeats these places as numbers in 1/1440 inch: 0.1 is 144, 0.45 is 648 and
// 0.75 is 1 080. Moving a field here means moving it there.
QList<LabelField> fields()
{
    LabelField price = field("PREZZO", 0.1, 0.45, 12);
    price.TIPOCAMPO = QStringLiteral("N");
    price.FORMATO = QStringLiteral("#,##0.00");
    LabelField bars = field("CODICE", 0.1, 0.75, 13);
    bars.BARCODE = true;
    return {field("DESCRIZION", 0.1, 0.1, 40), price, bars};
}

// Twelve digits, without the check digit that closes an EAN-13: index 42 gives "400638000042". The
// padding keeps this length up to index 999 999.
QString code(int i)
{
    return QStringLiteral("400638%1").arg(i, 6, 10, QLatin1Char('0'));
}

QList<LabelRecord> records()
{
    QList<LabelRecord> out;
    out.reserve(labelCount);
    for (int i = 0; i < labelCount; ++i) {
        LabelRecord r;
        r.record.insert(QStringLiteral("CODICE"), code(i));
        r.record.insert(QStringLiteral("DESCRIZION"), QStringLiteral("Articolo di prova numero %1").arg(i + 1));
        r.record.insert(QStringLiteral("PREZZO"), 10 + i * 0.25);
        r.position = i + 1;
        r.total = labelCount;
        out << r;
    }
    return out;
}

const LabelBarcodeSettings ean{3, 1.6, 0.5, false};

// Carries the direct measure's mean time to the engine's measure; 0 means that the direct one has
// not run.
double &directSeconds()
{
    static double seconds = 0;
    return seconds;
}

void QPdfWriterLabelsDirect(benchmark::State &state)
{
    QTemporaryDir dir;
    const QList<LabelRecord> data = records();
    const QLocale italian(QLocale::Italian);
    QElapsedTimer timer;
    double seconds = 0;
    for (auto _ : state) {
        timer.start();
        QPdfWriter writer(dir.filePath(QStringLiteral("direct.pdf")));
        // One painter unit becomes 1/1440 inch, the scale of the places below. Page size and
        // margins are set before the painter starts, so that they already hold for the first page.
        writer.setResolution(1440);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        painter.setFont(font);
        int row = 1, col = 1;
        for (const LabelRecord &r : data) {
            const double x = (col - 1) * sheet.LARGETIC * 1440;
            const double y = (sheet.MARGSUP + (row - 1) * sheet.ALTETIC) * 1440;
            const QString c = r.record.value(QStringLiteral("CODICE")).toString();
            // The point given to drawText is on the baseline, not at the top: 180 units are the 9
            // points of the font (9 / 72 * 1440), so the text hangs below the field's place.
            painter.drawText(QPointF(x + 144, y + 144 + 180), r.record.value(QStringLiteral("DESCRIZION")).toString());
            // The locale groups the thousands, as the field's format "#,##0.00" does: the last
            // label's 2509.75 becomes "2.509,75".
            painter.drawText(QPointF(x + 144, y + 648 + 180),
                             italian.toString(r.record.value(QStringLiteral("PREZZO")).toDouble(), 'f', 2));
            const QRectF area(x + 144, y + 1080, 1440 * ean.LARGH, 1440 * ean.ALTEZ);
            painter.drawImage(area, labelBarcodeImage(ean.STILE, c));
            painter.drawText(QPointF(area.left(), area.bottom() + 180), labelBarcodeText(ean.STILE, c));
            if (++col > sheet.NCOL) {
                col = 1;
                if (++row > sheet.NRIG) {
                    row = 1;
                    writer.newPage();
                }
            }
        }
        // Finishing the PDF counts in the time, as EndDoc does in the engine's measure.
        painter.end();
        seconds += timer.nsecsElapsed() / 1e9;
    }
    directSeconds() = seconds / state.iterations();
}

void LabelEngineToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QList<LabelRecord> data = records();
    const QList<LabelField> layout = fields();
    report::Printer &printer = report::currentPrinter();
    printer.setDeviceName(report::pdfPrinterName());
    QElapsedTimer timer;
    double seconds = 0;
    for (auto _ : state) {
        report::setPdfTarget(report::PdfTarget{dir.filePath(QStringLiteral("engine.pdf")), false});
        timer.start();
        const LabelRunCounts counts = printLabels(printer, sheet, layout, ean, {}, data, 1, 1, false, {});
        printer.EndDoc();
        seconds += timer.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(counts.pages);
    }
    // The target lies in the temporary folder, which is deleted on return, so the global setting
    // must not keep it.
    report::setPdfTarget(std::nullopt);
    // When a filter leaves the direct measure out there is nothing to divide by, and no ratio is
    // given.
    if (directSeconds() > 0)
        state.counters["ratio"] = seconds / state.iterations() / directSeconds();
}

} // namespace

// The direct measure runs before the engine's, which divides its time by it.
BENCHMARK(QPdfWriterLabelsDirect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LabelEngineToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
