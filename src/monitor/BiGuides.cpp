/*
 * Opens a numbered PDF guide through the desktop, trying the local copy first and the web address
 * second. Each attempt records what it tried and which step it reached, so that the closing
 * message or the error box can name it. A guide that cannot be opened is a normal outcome that
 * ends in an information message; exceptions take the error box instead.
 */
#include "monitor/BiGuides.h"

#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "monitor/engine/MonitorAddresses.h"
#include "platform/db/HostPaths.h"
#include "platform/shell/DesktopServices.h"
#include "platform/ui/Prompt.h"
#include "printing/StampRpt.h"

#include <QFileInfo>
#include <QUrl>
#include <QWidget>

QString biGuideFile(short guide)
{
    switch (guide) {
    case 1:
        return QStringLiteral("Zavro_Microsoft_Excel.pdf");
    case 2:
        return QStringLiteral("Zavro_Microsoft_Project.pdf");
    case 3:
        return QStringLiteral("Zavro_Route_Planning.pdf");
    case 4:
        return QStringLiteral("Zavro_Statistics.pdf");
    default:
        return {};
    }
}

void ElabBIGT(short guide, QWidget *control)
{
    QString step = QStringLiteral("Initialization ...");
    if (control)
        control->setEnabled(false);
    QString tried;
    bool opened = false;
    try {
        // An unknown guide number adds an empty name, which leaves just the folder; the isFile
        // test then fails and the code goes on to the message.
        const QString stored = exportFolder() + biGuideFile(guide);
        const QString local = db::hostPath(stored);
        // The message shows the path as configured, not the translated host path used to open the
        // file.
        tried = stored;
        if (QFileInfo(local).isFile()) {
            step = QStringLiteral("Local File ... [") + stored + u']';
            opened = shell::desktopServices().openUrl(QUrl::fromLocalFile(local));
        }
        // Reached when the file is missing and also when the desktop refused to open it.
        if (!opened) {
            // the online copy: only the first guide has one, in Italian or English
            const MonitorAddresses addresses = monitorAddresses();
            const QString address = guide != 1
                                        ? QString()
                                        : (GLocale().Iso == QLatin1String("US") && !addresses.biGuideEnglish.isEmpty()
                                               ? addresses.biGuideEnglish
                                               : addresses.biGuide);
            if (!address.isEmpty()) {
                tried = address;
                step = QStringLiteral("Remote File ... [") + address + u']';
                const QUrl url(address);
                // An address with another scheme is not handed to the desktop; opened stays false
                // and the message below names that address.
                opened = url.scheme() == QLatin1String("https") && shell::desktopServices().openUrl(url);
            }
        }
        step = QStringLiteral("Finishing ...");
        if (!opened)
            ui::MsgBox(DizionMsg(562) + QStringLiteral("\n\n> ") + tried + QStringLiteral(" <"), ui::vbInformation,
                       zavroTitle);
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabBIGT() - ") + step);
    }
    // Placed after the catch so that the control comes back after a failure as well.
    if (control)
        control->setEnabled(true);
}
