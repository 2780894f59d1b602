#pragma once
// The desktop's opener: web pages and documents open in the program the desktop associates
// with them, and a message is handed to the desktop's mail program for the user to
// complete and send. The program runs with the desktop implementation; tests install one
// of their own (setDesktopServices) so that nothing opens on the screen.

#include <QUrl>

namespace shell
{

class DesktopServices
{
public:
    virtual ~DesktopServices() = default;
    // Opens an http(s) address or a local file with the desktop's associated program;
    // false when nothing could open it.
    virtual bool openUrl(const QUrl &url) = 0;
    // Opens the desktop's mail program on a new message (a "mailto:" address with its
    // subject and body); false when no mail program could be started.
    virtual bool composeMail(const QUrl &mailto) = 0;
};

// The services in use: the one installed last, or the desktop implementation.
DesktopServices &desktopServices();
// Installs services and returns the ones they replace (nullptr stands for the desktop
// implementation). Installing nullptr puts the desktop implementation back.
DesktopServices *setDesktopServices(DesktopServices *services);

} // namespace shell
