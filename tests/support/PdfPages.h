#pragma once
// The page count, the text and the bar codes of a PDF file, read with poppler's pdfinfo,
// pdftotext and pdftoppm (Debian poppler-utils) and zbar's zbarimg (zbar-tools); a missing tool
// fails the test.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline int pdfPageCount(const QString &file)
{
    const QString info = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (info.isEmpty()) {
        ADD_FAILURE() << "pdfinfo (Debian poppler-utils) is needed";
        return -1;
    }
    QProcess p;
    p.start(info, {file});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of a PDF file as pdftotext lays it out (-layout: the columns of a line kept apart by
// blanks, pages parted by a form feed); empty when it cannot be read.
inline QString pdfText(const QString &file)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext (Debian poppler-utils) is needed";
        return QString();
    }
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The bar codes a reader decodes from an area of a page of a PDF file (points from the page's
// top left corner) rendered at `dpi` dots an inch (poppler's pdftoppm, then zbar's zbarimg),
// one text per symbol read; a missing tool fails the test. (The reader gives one text for a
// symbol printed several times on one picture: an area holds one label.)
inline QStringList pdfBarcodesIn(const QString &file, int dpi, int page, const QRectF &area)
{
    const QString render = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (render.isEmpty() || reader.isEmpty()) {
        ADD_FAILURE() << "pdftoppm (poppler-utils) and zbarimg (zbar-tools) are needed";
        return {};
    }
    QTemporaryDir pictures;
    const auto dots = [dpi](double points) { return QString::number(qRound(points * dpi / 72.0)); };
    QProcess p;
    p.start(render, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                     QString::number(page), QStringLiteral("-x"), dots(area.x()), QStringLiteral("-y"), dots(area.y()),
                     QStringLiteral("-W"), dots(area.width()), QStringLiteral("-H"), dots(area.height()), file,
                     pictures.path() + QStringLiteral("/area")});
    p.waitForFinished(60000);
    QProcess z;
    z.start(reader, {QStringLiteral("--raw"), QStringLiteral("-q"), pictures.path() + QStringLiteral("/area.png")});
    z.waitForFinished(60000);
    QStringList codes;
    for (const QString &line : QString::fromUtf8(z.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        codes << line.trimmed();
    return codes;
}

// The lowest ink of a page of a PDF file, in points from the page's top edge, as a rendering at
// `dpi` dots an inch shows it (poppler's pdftoppm): the bottom of its lowest row with a dark
// pixel; -1 when the page is blank or cannot be rendered.
inline double pdfLowestInk(const QString &file, int page, int dpi)
{
    const QString render = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (render.isEmpty()) {
        ADD_FAILURE() << "pdftoppm (poppler-utils) is needed";
        return -1;
    }
    QTemporaryDir pictures;
    QProcess p;
    p.start(render, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                     QString::number(page), file, pictures.path() + QStringLiteral("/page")});
    p.waitForFinished(60000);
    const QImage picture =
        QImage(pictures.path() + QStringLiteral("/page.png")).convertToFormat(QImage::Format_Grayscale8);
    for (int y = picture.height() - 1; y >= 0; --y) {
        const uchar *line = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            if (line[x] < 128)
                return (y + 1) * 72.0 / dpi;
    }
    return -1;
}

// The bar code of each label of a sheet's first page, label by label, row by row: labels of
// `width` × `height` inches from `left`, `top` inches of the paper, `columns` a row.
inline QStringList pdfLabelBarcodes(const QString &file, int dpi, int labels, int columns, double left, double top,
                                    double width, double height)
{
    QStringList codes;
    for (int k = 0; k < labels; ++k) {
        const QRectF area((left + (k % columns) * width) * 72, (top + (k / columns) * height) * 72, width * 72,
                          height * 72);
        codes << pdfBarcodesIn(file, dpi, 1, area).join(u'+');
    }
    return codes;
}

// A word of a PDF page and where it stands, in points from the page's top left corner.
struct PdfWord {
    int page = 0;
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of a PDF file with their boxes (pdftotext -bbox), page after page.
inline QList<PdfWord> pdfWords(const QString &file)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext (Debian poppler-utils) is needed";
        return {};
    }
    QProcess p;
    p.start(tool, {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page "))) {
            ++page;
            continue;
        }
        words << PdfWord{page,
                         m.captured(5),
                         m.captured(1).toDouble(),
                         m.captured(2).toDouble(),
                         m.captured(3).toDouble(),
                         m.captured(4).toDouble()};
    }
    return words;
}
