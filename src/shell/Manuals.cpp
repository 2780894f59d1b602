/*
 * Builds the target from the document name and the mode, then runs everything else inside one
 * error boundary. The marker is checked first, the target opened next and the marker written last.
 * A missing document or file association ends in a message, not an error, so the steps after it
 * still run.
 */
#include "shell/Manuals.h"

#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/OutsideLinks.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <QFile>
#include <QFileInfo>

namespace
{
// Opens the page or document; when no program can show it the user is told so.
void openOrSay(const QString &target)
{
    if (BrowserInternet(target) == ShellNoAssociation)
        ui::MsgBox(DizionMsg(9732) + QStringLiteral("\r\n\r\n[") + target.trimmed() + u']', ui::vbInformation,
                   zavroTitle);
}
} // namespace

void ElabManuali(const QString &document, short mode, const QString &markerFile)
{
    ui::setMousePointerHourglass();
    // With UnitaDati "D", mode 0 and MultiUtente false, "\DODERI\A.pdf" becomes "D:\DODERI\A.pdf";
    // a negative mode keeps the path as given.
    const QString prefix = mode == 0 && !GSession().MultiUtente ? GFolders().UnitaDati + u':' : QString();
    const QString target = prefix + document;
    atRoutineBoundaryCatching<PendingError, std::exception>(
        QStringLiteral("Sect. ElabManuali()\r\n\r\n[") + target + u']', [&] {
            const bool marked = !markerFile.trimmed().isEmpty();
            if (marked && QFileInfo::exists(db::hostPath(markerFile))) {
                MsgErrore(PendingError{}, QString());
                return;
            }
            if (mode <= 0) {
                if (QFileInfo::exists(db::hostPath(target)))
                    openOrSay(target);
                else
                    ui::MsgBox(DizionMsg(137) + QStringLiteral("\r\n\r\n[") + target + u']', ui::vbInformation,
                               zavroTitle);
            } else {
                openOrSay(target);
            }
            // Reached even when the document was not found, so with a marker that message too
            // appears once.
            if (marked) {
                // Only the marker's existence is tested, so opening it for writing is enough and
                // it stays empty.
                QFile marker(db::hostPath(markerFile));
                if (!marker.open(QIODevice::WriteOnly))
                    throw PendingError{75, zavroTitle, QStringLiteral("Path/File access error")};
            }
            MsgErrore(PendingError{}, QString());
        });
}
