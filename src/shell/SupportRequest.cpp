/*
 * Composes a support request from what the program knows about itself and mails it.
 * supportRequestText only builds plain text from its arguments; ElabRichAssist collects those from
 * the main window and the session, turns the text into HTML and sends it.
 */
#include "shell/SupportRequest.h"

#include "core/ErrorBox.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/OutsideLinks.h"
#include "core/ProgramSettings.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/vb/Strings.h"
#include "shell/ShellServices.h"

#include <QWidget>

QString supportRequestText(const QString &mainCaption, const QString &version, bool multiUser)
{
    // The caption is read at fixed positions, 75 in the trimmed text and 23 in the untrimmed one,
    // so its layout must not shift.
    return QStringLiteral("Sender: ") + vb::Mid(vb::Trim(mainCaption), 75, 20) + crlf + crlf +
           QStringLiteral("@/Zavro ") + vb::Mid(mainCaption, 23, 5) + QStringLiteral("  Patch ") +
           QStringLiteral(" (") + version + QStringLiteral(") - ") +
           (multiUser ? QStringLiteral("Multi-User") : QStringLiteral("Single User")) + crlf + QString(78, u'-') +
           crlf + QStringLiteral("Description of the problem or other necessity:") + crlf;
}

void ElabRichAssist()
{
    atRoutineExit(QString(), [&] {
        const QWidget *main = GWindows().Finestre.Item(QStringLiteral("Zero"));
        const QString text = supportRequestText(main->windowTitle(), programVersion(), GSession().MultiUtente);
        // The mail body is HTML: the text as it stands, one line per line.
        QString body = text.toHtmlEscaped();
        // Done after the escaping, which would turn the break tags into visible text.
        body.replace(crlf, QStringLiteral("<br>"));
        Email(supportAddress(), QStringLiteral("Support request"), body);
    });
}
