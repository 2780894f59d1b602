// A 10 000-row report written to a PDF file by the report engine (definition, layout
// routine, page list, drawing), against the same rows written with QPdfWriter directly in
// the same font and the same row height. The engine should stay within twice the direct
// time.
#include "platform/report/PageOutput.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

constexpr int rowCount = 10000;

const char *definition = "paper A4 portrait\n"
                         "margins 36 36 36 36\n"
                         "font \"DejaVu Sans\" 9\n"
                         "table tbRighe VARIE tbRighe\n"
                         "column 60 right 'N.' {tbRighe.N}\n"
                         "column 300 left 'Descrizione' {tbRighe.DESCR}\n"
                         "column 100 right total decimals 2 'Importo' {tbRighe.IMPORTO}\n";

report::TableRows rows()
{
    report::TableRows t{{QStringLiteral("N"), QStringLiteral("DESCR"), QStringLiteral("IMPORTO")}, {}};
    t.rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i)
        t.rows << QVariantList{double(i + 1), QStringLiteral("Movimento di prova numero %1").arg(i + 1), i * 1.25};
    return t;
}

void ReportEngineToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const report::TableRows data = rows();
    report::Report r(report::ReportDefinition::parse(QString::fromUtf8(definition)), QStringLiteral("bench.rpt"));
    r.bindTable(1, data);
    for (auto _ : state) {
        const report::PageList pages = r.render({});
        report::writePdf(pages, dir.filePath(QStringLiteral("engine.pdf")), QStringLiteral("bench"));
    }
}

void QPdfWriterDirect(benchmark::State &state)
{
    QTemporaryDir dir;
    const report::TableRows data = rows();
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath(QStringLiteral("direct.pdf")));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const double scale = 600 / 72.0;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        painter.setFont(font);
        const double lineHeight = 13.5;
        double y = 36;
        double total = 0;
        for (const QVariantList &row : data.rows) {
            if (y + lineHeight > 805.89) {
                writer.newPage();
                y = 36;
            }
            total += row[2].toDouble();
            painter.drawText(QRectF(38 * scale, y * scale, 56 * scale, lineHeight * scale),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(row[0].toDouble(), 'f', 0));
            painter.drawText(QRectF(98 * scale, y * scale, 296 * scale, lineHeight * scale),
                             Qt::AlignLeft | Qt::AlignVCenter, row[1].toString());
            painter.drawText(QRectF(398 * scale, y * scale, 96 * scale, lineHeight * scale),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(row[2].toDouble(), 'f', 2));
            y += lineHeight;
        }
        painter.drawText(QRectF(398 * scale, y * scale, 96 * scale, lineHeight * scale), Qt::AlignRight,
                         QString::number(total, 'f', 2));
        painter.end();
    }
}

} // namespace

BENCHMARK(ReportEngineToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QPdfWriterDirect)->Unit(benchmark::kMillisecond)->Iterations(3);
