#pragma once
// The page count, the text and the bar codes of a PDF file, read with poppler's pdfinfo,
// pdftotext and pdftoppm (Debian poppler-utils) and zbar's zbarimg (zbar-tools); a missing tool
// fails the test.

#include <QDir>
#include <QProcess>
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

// The bar codes a reader decodes from the pages of a PDF file rendered at `dpi` dots an inch
// (poppler's pdftoppm, then zbar's zbarimg), one text per symbol read, page after page; a
// missing tool fails the test.
inline QStringList pdfBarcodes(const QString &file, int dpi)
{
    const QString render = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (render.isEmpty() || reader.isEmpty()) {
        ADD_FAILURE() << "pdftoppm (poppler-utils) and zbarimg (zbar-tools) are needed";
        return {};
    }
    QTemporaryDir pages;
    QProcess p;
    p.start(render, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"), file,
                     pages.path() + QStringLiteral("/page")});
    p.waitForFinished(60000);
    QStringList codes;
    QStringList images = QDir(pages.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (const QString &image : images) {
        QProcess z;
        z.start(reader, {QStringLiteral("--raw"), QStringLiteral("-q"), pages.path() + u'/' + image});
        z.waitForFinished(60000);
        for (const QString &line : QString::fromUtf8(z.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            codes << line.trimmed();
    }
    return codes;
}
