#include "shell/SupportRequest.h"

#include "core/ErrorBox.h"
#include "core/Globals.h"
#include "core/OutsideLinks.h"
#include "core/ProgramSettings.h"
#include "platform/vb/Strings.h"
#include "shell/ShellServices.h"

#include <QWidget>

QString supportRequestText(const QString &mainCaption, const QString &version, bool multiUser)
{
    const QString newLine = QStringLiteral("\r\n");
    return QStringLiteral("Sender: ") + vb::Mid(vb::Trim(mainCaption), 75, 20) + newLine + newLine +
           QStringLiteral("@/Zavro ") + vb::Mid(mainCaption, 23, 5) + QStringLiteral("  Patch ") +
           QStringLiteral(" (") + version + QStringLiteral(") - ") +
           (multiUser ? QStringLiteral("Multi-User") : QStringLiteral("Single User")) + newLine + QString(78, u'-') +
           newLine + QStringLiteral("Description of the problem or other necessity:") + newLine;
}

void ElabRichAssist()
{
    PendingError pending;
    try {
        const QWidget *main = G().Finestre.Item(QStringLiteral("Zero"));
        const QString text = supportRequestText(main->windowTitle(), programVersion(), G().MultiUtente);
        // The mail body is HTML: the text as it stands, one line per line.
        QString body = text.toHtmlEscaped();
        body.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        Email(supportAddress(), QStringLiteral("Support request"), body);
    } catch (const std::exception &e) {
        pending = PendingError::from(e);
    }
    MsgErrore0(pending);
}
