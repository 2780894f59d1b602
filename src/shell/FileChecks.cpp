#include "shell/FileChecks.h"

#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/Prompt.h"

#include <QFile>
#include <QFileInfo>

#ifndef ZAVRO_VERSION
#define ZAVRO_VERSION "0.0"
#endif

// The version resource of this program's files. It is kept in the binary as it stands
// (never optimised away) so that VerifVersFile finds it in any copy of the program file.
extern "C" {
extern const char zavroFileVersion[];
[[gnu::used]] const char zavroFileVersion[] = "\x01ZAVRO-FILE-VERSION:" ZAVRO_VERSION "\x01";
}

namespace
{

// The marker that opens the resource, put together here so that the text the search looks
// for is not itself a resource of the file.
QByteArray versionMarker()
{
    QByteArray marker("\x01ZAVRO-FILE-");
    marker += "VERSION:";
    return marker;
}

} // namespace

QByteArray versionResource(const QString &version)
{
    return versionMarker() + version.toLatin1() + '\x01';
}

short VerifUnit(const QString &drive, const QString &folder, const QString &file)
{
    const QString letter = drive.trimmed();
    if (letter.isEmpty())
        return 0;
    try {
        // A drive is one letter; any other text is a bad file name (52), passed over silently.
        if (letter.size() != 1 || !letter.at(0).isLetter())
            return 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QString root = letter + QStringLiteral(":\\");
            if (QFileInfo(db::hostPath(root)).isDir() && QFileInfo(db::hostPath(root + folder)).isDir() &&
                QFileInfo::exists(db::hostPath(root + folder + u'\\' + file)))
                return -1;
        }
    } catch (const std::exception &e) {
        const PendingError err = PendingError::from(e);
        const bool italian = GLocale().Iso == QLatin1String("IT");
        ui::MsgBox(
            (italian ? QStringLiteral("Errore ") : QStringLiteral("Error ")) + QString::number(err.Number) +
                (italian ? QStringLiteral("  - Sez. Unità di verifica!") : QStringLiteral("  - Sect. Unit-Verify!")) +
                crlf + crlf + err.Description,
            ui::vbOKOnly);
    }
    return 0;
}

short VerifUnitDir(short mode, const QString &path)
{
    return atRoutineBoundary(QStringLiteral("Sect. VerifUnitDir()"), 0, [&] {
        if (QFileInfo::exists(db::hostPath(path)))
            return -1;
        if (mode == 1)
            ui::MsgBox(DizionMsg(581) + crlf + crlf + u'[' + db::hostPath(path) + u']', ui::vbInformation, zavroTitle);
        return 0;
    });
}

QString VerifVersFile(const QString &path, short mode)
{
    QString version = QStringLiteral("0.0");
    atRoutineBoundaryCatching<PendingError, std::exception>(
        QStringLiteral("Sect. VerifVersFile() [") + path + u']', [&] {
            QFile file(db::hostPath(path));
            if (!file.open(QIODevice::ReadOnly))
                throw PendingError{53, zavroTitle, QStringLiteral("File not found")};
            const QByteArray content = file.readAll();
            const QByteArray marker = versionMarker();
            for (qsizetype at = content.indexOf(marker); at >= 0; at = content.indexOf(marker, at + 1)) {
                const qsizetype start = at + marker.size();
                const qsizetype end = content.indexOf('\x01', start);
                if (end > start && end - start <= 32) {
                    version = QString::fromLatin1(content.mid(start, end - start));
                    break;
                }
            }
        });
    return mode == -1 ? version : version.left(3);
}
