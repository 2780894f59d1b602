/*
 * Reads the web addresses the task monitor uses from an INI file and picks the page that suits a
 * user's dictionary. monitorAddresses() opens the file anew at each call and fills a plain struct,
 * from which updatesFor() and weekendFor() choose through byDictionary().
 */
#include "monitor/engine/MonitorAddresses.h"

#include "core/GlobalFolders.h"
#include "platform/db/HostPaths.h"

#include <QFileInfo>
#include <QSettings>

namespace
{

// The comparison is case-sensitive, and an empty English or Spanish address is returned as it is,
// without falling back to the general one.
QString byDictionary(const QString &dictionary, const QString &other, const QString &english, const QString &spanish)
{
    if (dictionary == QLatin1String("English"))
        return english;
    if (dictionary == QLatin1String("Spanish"))
        return spanish;
    return other;
}

} // namespace

QString MonitorAddresses::updatesFor(const QString &dictionary) const
{
    return byDictionary(dictionary, updates, updatesEnglish, updatesSpanish);
}

QString MonitorAddresses::weekendFor(const QString &dictionary) const
{
    return byDictionary(dictionary, weekend, weekendEnglish, weekendSpanish);
}

QString monitorAddressesFile()
{
    return db::hostPath(GFolders().PathAltro + QStringLiteral("Monitor.ini"));
}

MonitorAddresses monitorAddresses()
{
    MonitorAddresses a;
    const QString file = monitorAddressesFile();
    if (!QFileInfo(file).isFile())
        return a;
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Addresses"));
    // A missing key gives an empty text, just as a missing file does. Keys are looked up inside
    // the group opened above.
    auto entry = [&](const char *key) { return ini.value(QLatin1String(key)).toString().trimmed(); };
    a.infoServer = entry("InfoServer");
    a.guide = entry("Guide");
    a.site = entry("Site");
    a.support = entry("Support");
    a.greeting = entry("Greeting");
    a.about = entry("About");
    a.updates = entry("Updates");
    a.updatesEnglish = entry("UpdatesEnglish");
    a.updatesSpanish = entry("UpdatesSpanish");
    a.weekend = entry("Weekend");
    a.weekendEnglish = entry("WeekendEnglish");
    a.weekendSpanish = entry("WeekendSpanish");
    a.biGuide = entry("BIGuide");
    a.biGuideEnglish = entry("BIGuideEnglish");
    return a;
}
