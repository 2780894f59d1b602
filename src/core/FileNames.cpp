/*
 * Splits stored paths at their backslashes and searches folders for sub-folders or a PDF. Both
 * searches resolve the folder through listedFolder, whose error is caught at their routine
 * boundary and turned into the result 0. Names are matched with case and sorted without it.
 */
#include "core/FileNames.h"

#include "core/ErrorBox.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace
{

// The folder of a stored path, or the error of a missing one (76, path not found).
QDir listedFolder(const QString &folder)
{
    // Blankness is tested on the stored text, so a blank folder is refused whatever hostPath makes
    // of it.
    const QString host = db::hostPath(folder);
    if (folder.trimmed().isEmpty() || !QFileInfo(host).isDir())
        throw PendingError{76, zavroTitle, QStringLiteral("Path not found")};
    return QDir(host);
}

} // namespace

void SSTStrngPNE(QString &path, QString &name, QString &extension, QString &nameWithExtension)
{
    name.clear();
    extension.clear();
    if (path.trimmed().isEmpty())
        return;
    // Scanning backwards makes the last dot win: "D:\A\Doc.1.pdf" gives ".PDF", then the earlier
    // dot is passed over, and the backslash gives the name "Doc.1" and the folder "D:\A". Dots in
    // folder names are not reached.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'.' && extension.isEmpty()) {
            extension = path.mid(i).toUpper();
        } else if (c == u'\\') {
            const qsizetype end = extension.isEmpty() ? path.size() : path.size() - extension.size();
            // The name must be taken before the next line shortens the path it is cut from.
            name = path.mid(i + 1, end - i - 1);
            path = path.left(i);
            nameWithExtension = name + extension;
            return;
        }
    }
}

short SSTStrngDir(QStringList &list, const QString &folder, const QString &prefix)
{
    // Sized before anything can fail, so the caller finds 30 entries even after an error.
    list = QStringList(30, QString());
    return atRoutineBoundaryCatching<PendingError>(
        QStringLiteral("Sect. SSTStrngDir() [") + folder + u']', short(0), [&] {
            const QDir dir = listedFolder(folder);
            int n = 0;
            for (const QString &sub :
                 dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
                if (!prefix.isEmpty() && !sub.startsWith(prefix))
                    continue;
                list[n++] = sub;
                // Stops before n could index past the 30 entries.
                if (n == 30)
                    break;
            }
            QCoreApplication::processEvents();
            return short(-1);
        });
}

short SSTStrngFil(const QString &folder, const QString &prefix, QString &file)
{
    file.clear();
    return atRoutineBoundaryCatching<PendingError>(
        QStringLiteral("Sect. SSTStrngFil() [") + folder + prefix + u']', short(0), [&] {
            const QDir dir = listedFolder(folder);
            for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
                // There is no break: a later match replaces an earlier one, which is what makes
                // the last in name order the result.
                if (f.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0 &&
                    f.fileName().startsWith(prefix))
                    file = folder + f.fileName();
            }
            QCoreApplication::processEvents();
            return short(file.isEmpty() ? 0 : -1);
        });
}
