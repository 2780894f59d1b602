/*
 * Turns stored drive-letter paths into host paths and works out where a catalogue's file is
 * stored. The installation root and the drive letters sit in one shared map behind a mutex, which
 * hostPath reads at each call, so both have to be set before paths are resolved. catalogueFile
 * works on text alone and returns a stored path, which still has to go through hostPath before the
 * file can be opened.
 */
#include "platform/db/HostPaths.h"

#include "platform/db/RecordsetStatements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QTextStream>

namespace db
{

namespace
{
struct DriveMap {
    QMutex mutex;
    QString root;
    QHash<QChar, QString> drives;
};
// Takes no lock itself: callers hold the mutex while they touch the fields.
DriveMap &map()
{
    static DriveMap m;
    return m;
}

// Finds `name` in `dir` without regard to case; the exact name when nothing matches.
QString resolveComponent(const QString &dir, const QString &name)
{
    if (QFileInfo::exists(dir + u'/' + name))
        return name;
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    // A file about to be created has no entry yet, so its name passes through as given.
    return name;
}
} // namespace

void setInstallationRoot(const QString &hostDir)
{
    QMutexLocker lock(&map().mutex);
    map().root = QDir::cleanPath(hostDir);
}

QString installationRoot()
{
    QMutexLocker lock(&map().mutex);
    return map().root;
}

void mapDrive(QChar letter, const QString &hostDir)
{
    {
        // The lock ends with this block, so the statements are forgotten without the map's mutex
        // held.
        QMutexLocker lock(&map().mutex);
        if (hostDir.isEmpty())
            map().drives.remove(letter.toUpper());
        else
            map().drives.insert(letter.toUpper(), QDir::cleanPath(hostDir));
    }
    // recordset statements are kept by the stored file and the installation root
    forgetRecordsetStatements();
}

void loadDriveMap(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // The size test comes first so that line[1] exists. "D=/data" maps D to "/data"; "D=" is
        // too short and is skipped, so a file cannot remove a mapping.
        if (line.size() < 3 || line.startsWith(u'#') || line[1] != u'=' || !line[0].isLetter())
            continue;
        mapDrive(line[0], line.mid(2).trimmed());
    }
}

QString hostPath(const QString &storedPath)
{
    QString p = storedPath.trimmed();
    p.replace(u'\\', u'/');
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):"));
    const auto m = drive.match(p);
    if (!m.hasMatch())
        return p;
    QString base;
    {
        QMutexLocker lock(&map().mutex);
        const QChar letter = m.captured(1)[0].toUpper();
        base = map().drives.value(letter, map().root);
    }
    if (base.isEmpty())
        base = QStringLiteral("/");
    // "." and ".." as on the drive: the root of a drive has no parent, so a path never
    // leaves the folder its letter maps to
    QStringList resolved;
    QString result = base;
    const QStringList parts = p.mid(2).split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        // In "D:\A\..\..\B" the first ".." drops A and the second finds nothing to drop, which
        // gives B directly under the base.
        if (part == QLatin1String("..")) {
            if (!resolved.isEmpty())
                resolved.removeLast();
            continue;
        }
        // Each part is looked up in the folder resolved so far, so the parts must be taken from
        // left to right.
        resolved << resolveComponent(resolved.isEmpty() ? base : base + u'/' + resolved.join(u'/'), part);
    }
    for (const QString &part : std::as_const(resolved))
        result += u'/' + part;
    return result;
}

QString catalogueFile(const QString &catalogue, const QString &anyCatalogueFile)
{
    QString file = anyCatalogueFile;
    file.replace(u'/', u'\\');
    // The search runs on an upper-case copy and the cut on the original, so the prefix keeps its
    // case.
    const qsizetype at = file.toUpper().lastIndexOf(QStringLiteral("\\DODERI\\"));
    const QString root = at >= 0 ? file.left(at) + QStringLiteral("\\DODERI\\") : QStringLiteral("\\DODERI\\");
    const QString name = catalogue.toUpper();
    static const QStringList shared = {QStringLiteral("DITTE"), QStringLiteral("DIZIONARI"), QStringLiteral("VARIE"),
                                       QStringLiteral("DOCTRANSF")};
    if (shared.contains(name))
        return root + QStringLiteral("ALTRO\\") + name + QStringLiteral(".mdf");
    // Exactly three final digits name the company: "ABC002" gives "DITTE\DITTA002\ABC.mdf", while
    // "ABC1234" does not match and ends up as "DITTE\DITTA001\ABC1234.mdf".
    static const QRegularExpression company(QStringLiteral("^(.*\\D)(\\d{3})$"));
    const auto m = company.match(name);
    if (m.hasMatch())
        return root + QStringLiteral("DITTE\\DITTA") + m.captured(2) + u'\\' + m.captured(1) + QStringLiteral(".mdf");
    return root + QStringLiteral("DITTE\\DITTA001\\") + name + QStringLiteral(".mdf");
}

} // namespace db
