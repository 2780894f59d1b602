#pragma once
// The page count of a PDF file, read with poppler's pdfinfo (Debian poppler-utils); a
// missing tool fails the test.

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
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
