#include "platform/shell/DesktopServices.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace shell
{

namespace
{

class SystemDesktop : public DesktopServices
{
public:
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }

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
