/*
 * Reads the tab-separated UTF-8 file into two hashes keyed by message number, passing over lines
 * without a valid number or with fewer than three fields.
 */
#include "install/CatalogueTexts.h"

#include <QFile>
#include <QStringList>

CatalogueTexts readCatalogueTexts(const QString &messagesFile)
{
    CatalogueTexts out;
    QFile f(messagesFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        bool ok = false;
        const int number = fields.value(0).trimmed().toInt(&ok);
        if (!ok || fields.size() < 3)
            continue;
        // If a number comes twice, the later line replaces the earlier.
        out.italian.insert(number, fields[1]);
        out.english.insert(number, fields[2].trimmed());
    }
    return out;
}
