#pragma once
// The texts a print put on its pages, as the room their ink takes on a line: the blanks a
// field is padded with take none. Two texts of one line whose ink overlaps, or touches with no
// blank between them, read as one ("44,2022", "ImportoIVA"); a text that leaves the printable
// width is cut by the printer.

#include "platform/report/PrinterFonts.h"
#include "platform/report/RecordingPrinter.h"

#include <QRegularExpression>
#include <QStringList>

// What crowds the printed fields of a recording: one line per pair of texts that overlap or
// touch, and per text outside 0 … `printableWidth` twips. Empty when every field stands apart.
inline QStringList crowdedFields(const report::RecordingPrinter &printer, double printableWidth)
{
    struct Ink {
        int document, page, line;
        double from, to;
        QString text;
    };
    QList<Ink> inks;
    static const QRegularExpression leading(QStringLiteral("^\\s*"));
    for (const report::RecordingPrinter::Output &o : printer.outputs) {
        const QString core = o.text.trimmed();
        if (o.isPicture || o.isBox || core.isEmpty())
            continue;
        const double from = o.x + report::textWidthTwips(o.font, leading.match(o.text).captured(0));
        inks << Ink{o.document, o.page, qRound(o.y / 240.0), from, from + report::textWidthTwips(o.font, core), core};
    }
    // a blank of the narrowest font the prints use (87 twips, compressed) keeps two fields apart
    constexpr double blank = 80;
    QStringList crowded;
    for (qsizetype i = 0; i < inks.size(); ++i) {
        const Ink &a = inks[i];
        if (a.from < 0 || a.to > printableWidth + 0.5)
            crowded << QStringLiteral("page %1 line %2: \"%3\" leaves the printable width (%4 to %5 of %6 twips)")
                           .arg(a.page)
                           .arg(a.line)
                           .arg(a.text)
                           .arg(a.from)
                           .arg(a.to)
                           .arg(printableWidth);
        for (qsizetype j = i + 1; j < inks.size(); ++j) {
            const Ink &b = inks[j];
            if (a.document == b.document && a.page == b.page && a.line == b.line && b.from < a.to + blank &&
                a.from < b.to + blank)
                crowded << QStringLiteral("page %1 line %2: \"%3\" and \"%4\" touch")
                               .arg(a.page)
                               .arg(a.line)
                               .arg(a.text, b.text);
        }
    }
    return crowded;
}
