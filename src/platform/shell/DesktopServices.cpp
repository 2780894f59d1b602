#include "platform/shell/DesktopServices.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace shell
{

namespace
{

constexpr int openerStartMs = 5000;
constexpr int openerAnswerMs = 1500;

class SystemDesktop : public DesktopServices
{
public:
    bool openUrl(const QUrl &url) override
    {
        // The desktop's opener is asked directly, so that its answer reaches the program: when
        // no program can show the address it ends at once with a failure. One still running
        // after a short wait is showing the address (some openers wait for the browser).
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return QDesktopServices::openUrl(url);
        auto *process = new QProcess;
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                process->deleteLater();
        });
        // the address is one argument: no shell reads it
        process->start(opener, {url.toString(QUrl::FullyEncoded)});
        if (!process->waitForStarted(openerStartMs))
            return false;
        if (!process->waitForFinished(openerAnswerMs))
            return true;
        return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    }

    bool composeMail(const QUrl &mailto) override
    {
        // xdg-email takes the whole message as one "mailto:" argument: the recipient can
        // never be read as an option, and no shell sees the text.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (!program.isEmpty() &&
            QProcess::startDetached(program, {QStringLiteral("--utf8"), mailto.toString(QUrl::FullyEncoded)}))
            return true;
        return QDesktopServices::openUrl(mailto);
    }
};

DesktopServices *installedDesktop = nullptr;

DesktopServices &systemDesktop()
{
    static SystemDesktop desktop;
    return desktop;
}

} // namespace

DesktopServices &desktopServices()
{
    return installedDesktop ? *installedDesktop : systemDesktop();
}

DesktopServices *setDesktopServices(DesktopServices *services)
{
    DesktopServices *previous = installedDesktop;
    installedDesktop = services;
    return previous;
}

} // namespace shell
