/*
 * Builds the path of a captions file, then reads and parses that file into a fixed array. The
 * reader maps the stored path to a host path, checks that it lies below the shared folder, decodes
 * the bytes and hands the text to the parser. The array is cleared before the first check, so a
 * failed read leaves no old captions behind.
 */
#include "jobs/engine/JobCaptions.h"

#include "platform/db/HostPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace
{

// The text of a file written by the old programs (their code page) or as UTF-8.
QString fileText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // UTF-8 has to be tried first because it can fail: a lone accented byte of the old code page
    // is invalid there, while the single-byte decoders would accept UTF-8 text and garble it.
    if (!utf8.hasError())
        return text;
    QStringDecoder legacy("windows-1252");
    return legacy.isValid() ? QString(legacy.decode(bytes)) : QString::fromLatin1(bytes);
}

// True when the host path lies below the folder (the folder itself excluded).
bool isBelow(const QString &path, const QString &folder)
{
    const QString f = QFileInfo(folder).canonicalFilePath();
    const QString p = QFileInfo(path).canonicalFilePath();
    // Canonical paths resolve links and "..", and are empty for what does not exist. The added
    // slash keeps "/shared2/x" from passing as below "/shared".
    return !f.isEmpty() && !p.isEmpty() && p.startsWith(f + u'/');
}

} // namespace

QString jobCaptionsFile(const QString &sharedFolder, const QString &companyFolder, const QString &locale)
{
    return sharedFolder + QStringLiteral("DITTA") + companyFolder.right(4) + QStringLiteral("CommesseConfig") +
           (locale == QLatin1String("IT") ? QString() : QStringLiteral("-US")) + QStringLiteral(".ini");
}

JobCaptionList jobCaptionsOf(const QString &text)
{
    JobCaptionList captions;
    QString all = text;
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    all.replace(u'\r', u'\n');
    size_t entry = 0;
    for (const QString &line : all.split(u'\n')) {
        if (entry >= captions.size())
            break;
        if (line.startsWith(u'#'))
            continue;
        const qsizetype dashes = line.indexOf(QLatin1String("--"));
        // A blank line also has no "--", so it ends the reading and the remaining entries stay
        // empty.
        if (dashes < 0)
            break;
        captions[entry++] = line.mid(dashes + 2).left(12);
    }
    return captions;
}

bool readJobCaptions(const QString &storedPath, const QString &sharedFolder, JobCaptionList &captions)
{
    captions = {};
    const QString path = db::hostPath(storedPath);
    if (!QFileInfo(path).isFile() || !isBelow(path, db::hostPath(sharedFolder)))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    captions = jobCaptionsOf(fileText(file.readAll()));
    return true;
}
