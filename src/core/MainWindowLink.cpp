/*
 * Lets shared routines reach the main window without depending on its code: each single-tool or
 * window function asks windowRequest for a part by name and calls it with its own arguments. When
 * no part is found, the call does nothing or returns a neutral value, so callers need no check
 * beforehand, except for the null that mainWindowLink can return.
 */
#include "core/MainWindowLink.h"

#include "core/WindowRequests.h"

MainWindowLink *mainWindowLink()
{
    if (const auto part = windowRequest<MainWindowLink *()>(QStringLiteral("mainWindowLink")))
        return part();
    return nullptr;
}

QString mainToolCaption(const QString &band, const QString &tool)
{
    if (const auto part = windowRequest<QString(const QString &, const QString &)>(QStringLiteral("mainToolCaption")))
        return part(band, tool);
    return QString();
}

void setMainToolEnabled(const QString &band, const QString &tool, bool enabled)
{
    // The part is called through the signature written here, so a change to this function's
    // parameters must be made in it as well.
    if (const auto part =
            windowRequest<void(const QString &, const QString &, bool)>(QStringLiteral("setMainToolEnabled")))
        part(band, tool, enabled);
}

void setMainToolEnabled(const QStringList &bands, const QString &tool, bool enabled)
{
    for (const QString &band : bands)
        setMainToolEnabled(band, tool, enabled);
}

bool mainToolEnabled(const QString &band, const QString &tool)
{
    if (const auto part = windowRequest<bool(const QString &, const QString &)>(QStringLiteral("mainToolEnabled")))
        return part(band, tool);
    return false;
}

bool mainCaptionIsThisProgram()
{
    if (const auto part = windowRequest<bool()>(QStringLiteral("mainCaptionIsThisProgram")))
        return part();
    return false;
}

bool setMainProgress(int value, int maximum)
{
    if (const auto part = windowRequest<bool(int, int)>(QStringLiteral("setMainProgress")))
        return part(value, maximum);
    return false;
}

int mainProgress()
{
    if (const auto part = windowRequest<int()>(QStringLiteral("mainProgress")))
        return part();
    return 0;
}
