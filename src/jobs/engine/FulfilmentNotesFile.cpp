/*
 * Builds the path of the note settings, reads that file and turns its text into caption and field
 * pairs. The reader decodes the bytes first and passes plain text to the parser, which touches no
 * disk.
 */
#include "jobs/engine/FulfilmentNotesFile.h"

#include "platform/db/HostPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

QString fulfilmentNotesFile(const QString &sharedFolder, const QString &companyFolder, const QString &locale)
{
    return sharedFolder + QStringLiteral("DITTA") + companyFolder.right(4) + QStringLiteral("CommesseConfigEvas") +
           (locale == QLatin1String("IT") ? QString() : QStringLiteral("-US")) + QStringLiteral(".ini");
}

FulfilmentNoteSlots fulfilmentNoteSlotsOf(const QString &text)
{
    FulfilmentNoteSlots noteSlots;
    QString all = text;
    // CRLF must go before the lone CR, or each Windows line end would become two breaks and use up
    // an extra slot.
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    all.replace(u'\r', u'\n');
    QStringList lines = all.split(u'\n');
    // the end of the last line is no further line
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    size_t slot = 0;
    for (const QString &line : lines) {
        if (slot >= noteSlots.size())
            break;
        if (line.startsWith(u'#'))
            continue;
        const qsizetype dashes = line.indexOf(QLatin1String("--"));
        // Only the first "--" divides, so "A--B--C" gives label "A" and tag "B--C".
        if (dashes >= 0)
            noteSlots[slot] = {line.left(dashes), line.mid(dashes + 2)};
        ++slot;
    }
    return noteSlots;
}

bool readFulfilmentNotes(const QString &storedPath, FulfilmentNoteSlots &noteSlots)
{
    // Cleared before the file is tried, so a failed read leaves no earlier slots.
    noteSlots = {};
    QFile file(db::hostPath(storedPath));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are decoded again as windows-1252, or Latin-1 without that
    // codec.
    if (utf8.hasError()) {
        QStringDecoder legacy("windows-1252");
        text = legacy.isValid() ? QString(legacy.decode(bytes)) : QString::fromLatin1(bytes);
    }
    noteSlots = fulfilmentNoteSlotsOf(text);
    return true;
}
