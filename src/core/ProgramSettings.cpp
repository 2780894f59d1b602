#include "core/ProgramSettings.h"

#include <QSettings>

namespace {
QString settingsKey(const char *name) { return QStringLiteral("Program/") + QLatin1String(name); }
} // namespace

QString defaultInstallationPassword()
{
    return QSettings(QStringLiteral("VORADOV"), QStringLiteral("VORADOV")).value(settingsKey("DefaultPassword"), QStringLiteral("qelum795%")).toString();
}

bool erpPresente() { return QSettings(QStringLiteral("VORADOV"), QStringLiteral("VORADOV")).value(settingsKey("ErpPresente"), true).toBool(); }
