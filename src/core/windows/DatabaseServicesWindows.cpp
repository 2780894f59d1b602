/*
 * Loads a picture file into a label or button on behalf of the VerifUDF request, with options
 * packed as prefix characters in the folder text. Both strings are the caller's own and are
 * changed on the way.
 */
#include "core/DatabaseServices.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/MaintenanceServices.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/TableCatalogue.h"
#include "core/WindowRequests.h"
#include "core/windows/CoreWindowParts.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/VbError.h"
#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QSysInfo>

static int pictureIntoControl(QWidget *control, QString &folder, QString &fileName)
{
    return atRoutineBoundary(QStringLiteral("Sect. VerifUDF()"), 0, [&] {
        bool force = false;
        bool silent = false;
        // The order of prefixes counts: "*#" forces and silences, while in "#*" the star stays as
        // part of the folder name. One star is removed, but any number of "#".
        if (folder.startsWith(u'*')) {
            force = true;
            folder.remove(0, 1);
        }
        while (folder.startsWith(u'#')) {
            silent = true;
            folder.remove(0, 1);
        }
        // Prefixes alone, such as "*", also lead to the default picture folder.
        if (folder.isEmpty())
            folder = GFolders().PathImmagini;
        // The parts are joined without a separator, so the folder must end with one. The caller
        // gets the full path back in fileName; passing both strings in again would put the folder
        // in front twice.
        fileName = folder + fileName;
        const QString file = db::hostPath(fileName);
        if (!QFileInfo(file).isFile()) {
            // Silence covers the missing file alone; a wrong control or an unreadable picture
            // still raises an error.
            if (!silent)
                ui::MsgBox(DizionMsg(581) + crlf + crlf + u'[' + file + u']', ui::vbInformation, zavroTitle);
            return 0;
        }
        auto *label = qobject_cast<QLabel *>(control);
        auto *button = qobject_cast<QAbstractButton *>(control);
        if (!label && !button)
            throw vb::VbError(438, QStringLiteral("Object doesn't support this property or method: Picture"));
        const bool empty = label ? label->pixmap().isNull() : button->icon().isNull();
        // A control that already has a picture keeps it unless forced, and the file is then not
        // read; the result is -1 all the same.
        if (force || empty) {
            const QPixmap picture(file);
            if (picture.isNull())
                throw vb::VbError(481, QStringLiteral("Invalid picture"));
            if (label)
                label->setPixmap(picture);
            else
                button->setIcon(QIcon(picture));
        }
        return -1;
    });
}

void declareDatabaseServicesWindows()
{
    declareWindowRequest<int(QWidget *, QString &, QString &)>(QStringLiteral("VerifUDF"), pictureIntoControl);
}
