/*
 * Each function looks up one value under the group Program in a QSettings object built for that
 * call, so nothing is cached here, and falls back to its default only when the key is absent.
 */
#include "core/ProgramSettings.h"

#include <QSettings>

namespace
{
QString settingsKey(const char *name)
{
    return QStringLiteral("Program/") + QLatin1String(name);
}
} // namespace

QString defaultInstallationPassword()
{
    return QSettings(QStringLiteral("VORADOV"), QStringLiteral("VORADOV"))
        .value(settingsKey("DefaultPassword"), QStringLiteral("qelum795%"))
        .toString();
}

bool erpPresente()
{
    // toBool() reads a stored text "false", "0" or an empty one as false and other text as true.
    return QSettings(QStringLiteral("VORADOV"), QStringLiteral("VORADOV"))
        .value(settingsKey("ErpPresente"), true)
        .toBool();
}

QString manualPageAddress(const QString &page)
{
    const QString site = QSettings(QStringLiteral("VORADOV"), QStringLiteral("VORADOV"))
                             .value(settingsKey("ManualSite"), QStringLiteral("https://docs.zavro.it/"))
                             .toString();
    // Plain joining: the stored site must end with its slash, and `page` must not begin with one.
    return site + page;
}

QString makerHomeAddress()
{
    return QSettings(QStringLiteral("VORADOV"), QStringLiteral("VORADOV"))
        .value(settingsKey("MakerSite"), QStringLiteral("https://www.zavro.it/"))
        .toString();
}

QString supportAddress()
{
    return QSettings(QStringLiteral("VORADOV"), QStringLiteral("VORADOV"))
        .value(settingsKey("SupportAddress"), QStringLiteral("assistenza@zavro.it"))
        .toString();
}
