/*
 * Draws a page list on a paged device by scaling points to device dots. A device gets its paper
 * from setUpDevice first, then paintPages picks the pages, opens one painter for the whole
 * document and hands each page to paintPage. writePdf runs this sequence on a PDF writer.
 */
#include "platform/report/PageOutput.h"

#include "platform/reportdefs/ReportError.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

namespace report
{

void setUpDevice(QPagedPaintDevice &device, const PageList &pages)
{
    // The paper goes in upright; QPageLayout turns it for landscape, so the sides are not swapped
    // here.
    const QSizeF portrait = paperSize(pages.paper);
    const QPageSize size(portrait, QPageSize::Point, pages.paper, QPageSize::FuzzyMatch);
    device.setPageLayout(QPageLayout(size, pages.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

void paintPage(QPainter &painter, const Page &page, double dotsPerInch)
{
    // At 600 dots an inch, a position of 36 points lands on dot 300.
    const double scale = dotsPerInch / 72.0;
    QString family;
    // No text has size -1, so the first one sets the font; after that the painter's font is
    // touched only when family, size or weight changes.
    double size = -1;
    bool bold = false;
    QPen pen(Qt::black);
    pen.setWidthF(0.5 * scale);
    painter.setPen(pen);
    for (const PageItem &i : page.items) {
        if (i.kind == PageItem::Rule) {
            painter.drawLine(QPointF(i.x * scale, i.y * scale), QPointF((i.x + i.width) * scale, i.y * scale));
            continue;
        }
        if (i.text.isEmpty())
            continue;
        if (i.fontFamily != family || i.fontSize != size || i.bold != bold) {
            family = i.fontFamily;
            size = i.fontSize;
            bold = i.bold;
            QFont font(family);
            font.setPointSizeF(size);
            font.setBold(bold);
            painter.setFont(font);
        }
        const int align = (i.align == Align::Left     ? Qt::AlignLeft
                           : i.align == Align::Center ? Qt::AlignHCenter
                                                      : Qt::AlignRight) |
                          Qt::AlignVCenter | Qt::TextSingleLine;
        // TextSingleLine makes Qt treat a line break as a space, so a text with breaks is split
        // and drawn line by line.
        if (!i.text.contains(u'\n')) {
            painter.drawText(QRectF(i.x * scale, i.y * scale, i.width * scale, i.height * scale), align, i.text);
            continue;
        }
        // the lines the layout broke the text into, one under the other
        const QStringList lines = i.text.split(u'\n');
        // A text 36 points high with three lines gets 12 points a line, the last one starting 24
        // points below the item's top.
        const double lineHeight = i.height / lines.size();
        for (qsizetype k = 0; k < lines.size(); ++k)
            painter.drawText(QRectF(i.x * scale, (i.y + k * lineHeight) * scale, i.width * scale, lineHeight * scale),
                             align, lines[k]);
    }
}

void paintPages(QPagedPaintDevice &device, const PageList &pages, const QPageRanges &ranges)
{
    // Walking the report's pages, not the ranges, keeps the pages in report order, each once, and
    // drops numbers past the end.
    QList<int> chosen;
    for (int p = 1; p <= int(pages.pages.size()); ++p)
        if (ranges.isEmpty() || ranges.contains(p))
            chosen << p;
    if (chosen.isEmpty())
        throw ReportError(
            QStringLiteral("The pages asked for are not in the report (it has %1)").arg(pages.pages.size()));
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("The output device cannot be opened"));
    const double dpi = device.logicalDpiX();
    for (qsizetype k = 0; k < chosen.size(); ++k) {
        // The painter starts on a first page already, so a new one is asked for only between
        // pages.
        if (k > 0)
            device.newPage();
        paintPage(painter, pages.pages[chosen[k] - 1], dpi);
    }
    painter.end();
}

void writePdf(const PageList &pages, const QString &hostFile, const QString &title)
{
    QPdfWriter writer(hostFile);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Zavro"));
    // Set before painting, as paintPages reads it back from the writer to scale the points. A file
    // that cannot be opened shows up there too, when the painter fails to begin.
    writer.setResolution(600);
    setUpDevice(writer, pages);
    paintPages(writer, pages);
}

} // namespace report
