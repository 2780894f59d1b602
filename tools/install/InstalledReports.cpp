/*
 * Translates each report definition into the language of its target folder and compares the result
 * with what is installed there. A missing report is written, an unchanged shipped one is replaced,
 * and a changed one gets the new version beside it. The decision rests on the folder's list of
 * fingerprints, which is read before the reports are handled and saved after them. The first error
 * ends the run and is returned as text.
 */
#include "install/InstalledReports.h"

#include "install/CatalogueTexts.h"
#include "platform/reportdefs/DefinitionLanguage.h"
#include "platform/reportdefs/ReportError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace
{

QString fingerprintOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A folder's list of what the installation wrote into it: report name → fingerprint.
const QString shippedList = QStringLiteral(".shipped");

// Each line is the fingerprint, a tab and the report's name. A folder with no list gives an empty
// result, which makes reports already there count as changed by the office unless they equal the
// new ones.
QHash<QString, QString> readShipped(const QString &folder)
{
    QHash<QString, QString> shipped;
    QFile f(folder + u'/' + shippedList);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return shipped;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const qsizetype tab = line.indexOf(u'\t');
        // Skips blank lines and lines with no fingerprint before the tab.
        if (tab > 0)
            shipped.insert(line.mid(tab + 1).trimmed(), line.left(tab));
    }
    return shipped;
}

bool writeShipped(const QString &folder, const QHash<QString, QString> &shipped)
{
    QStringList names = shipped.keys();
    // A hash has no fixed order; sorting gives the same file for the same contents.
    names.sort();
    QString text;
    for (const QString &name : names)
        text += shipped.value(name) + u'\t' + name + u'\n';
    QFile f(folder + u'/' + shippedList);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) && f.write(text.toUtf8()) >= 0;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    // A short write, as on a full disk, counts as a failure too.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// An unreadable or missing file gives the same empty bytes as an empty one, so callers that must
// tell them apart test for existence first.
QByteArray readBytes(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

QString installReports(const QString &from, const QString &messagesFile, const QString &shared, QStringList *written)
{
    const auto tell = [&](const QString &line) {
        if (written)
            *written << line;
    };
    const CatalogueTexts texts = readCatalogueTexts(messagesFile);
    const struct {
        const char *folder;
        const QHash<int, QString> *language;
    } folders[] = {{"STAMPE", &texts.italian}, {"STAMPE-US", &texts.english}};
    for (const auto &target : folders) {
        const QString to = shared + u'/' + QLatin1String(target.folder);
        QDir().mkpath(to);
        QHash<QString, QString> shipped = readShipped(to);
        // Kept to see at the end whether the list needs writing again.
        const QHash<QString, QString> before = shipped;
        for (const QFileInfo &f : QDir(from).entryInfoList({QStringLiteral("*.rpt")}, QDir::Files)) {
            QFile source(f.filePath());
            if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
                return QStringLiteral("Cannot read %1").arg(f.filePath());
            QString text;
            try {
                // Translation comes before any comparison, because the fingerprints are of the
                // translated bytes: the same report has its own fingerprint in each folder. A text
                // number missing from the language gives a null string.
                text = report::definitionInLanguage(QString::fromUtf8(source.readAll()), [&](int number) {
                    const auto it = target.language->constFind(number);
                    return it == target.language->constEnd() ? QString() : it.value();
                });
            } catch (const report::ReportError &e) {
                return f.fileName() + QStringLiteral(": ") + e.description();
            }
            const QByteArray bytes = text.toUtf8();
            const QString path = to + u'/' + f.fileName();
            const bool there = QFileInfo::exists(path);
            const QByteArray installed = there ? readBytes(path) : QByteArray();
            // An identical file is recorded even when the list did not know it, so a lost list is
            // rebuilt for reports that are still current and later versions can replace them.
            if (there && installed == bytes) {
                shipped.insert(f.fileName(), fingerprintOf(bytes));
                continue;
            }
            // a report as the installation shipped it is replaced; one the office changed
            // (or one of an installation that kept no list) stays, the new one beside it
            if (!there || shipped.value(f.fileName()) == fingerprintOf(installed)) {
                if (!writeBytes(path, bytes))
                    return QStringLiteral("Cannot write %1").arg(path);
                shipped.insert(f.fileName(), fingerprintOf(bytes));
                tell((there ? QStringLiteral("Report replaced: %1") : QStringLiteral("Report written: %1")).arg(path));
                continue;
            }
            const QString beside = path + QStringLiteral(".new");
            // The same version already lies beside the report, so it is neither rewritten nor
            // announced again.
            if (readBytes(beside) == bytes)
                continue;
            // The list is left as it was: it still holds the fingerprint last shipped under the
            // report's own name, so if the office puts that version back the report can be
            // replaced again.
            if (!writeBytes(beside, bytes))
                return QStringLiteral("Cannot write %1").arg(beside);
            tell(QStringLiteral("Report %1 kept: it is not the version the installation wrote (changed by the "
                                "office, or written before the installation kept a list); the shipped version "
                                "written beside it: %2")
                     .arg(path, beside));
        }
        // Saved once per folder. After an early return the reports already written are not yet
        // listed; a later run with the same definitions finds them identical and records them.
        if (shipped != before && !writeShipped(to, shipped))
            return QStringLiteral("Cannot write %1/%2").arg(to, shippedList);
    }
    return QString();
}
