/*
 * Writes a settings file with empty entries where none exists, and turns a zero TTASKS into 2.
 */
#include "install/DemoMonitor.h"

#include "platform/db/Session.h"

#include <QFile>
#include <QFileInfo>

bool writeMonitorSettings(const QString &altroFolder)
{
    const QString file = altroFolder + QStringLiteral("/Monitor.ini");
    // An existing file is not overwritten, so addresses entered there survive a second run; false
    // stands both for this case and for a file that cannot be opened.
    if (QFileInfo::exists(file))
        return false;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    f.write("; The web addresses of the task monitor. Only https addresses are downloaded and opened.\n"
            "; InfoServer: the information file; the others: the pages the monitor's rows open.\n"
            "[Addresses]\n"
            "InfoServer=\nGuide=\nSite=\nSupport=\nGreeting=\nAbout=\n"
            "Updates=\nUpdatesEnglish=\nUpdatesSpanish=\n"
            "Weekend=\nWeekendEnglish=\nWeekendSpanish=\n"
            "BIGuide=\nBIGuideEnglish=\n");
    return true;
}

void seedDemoMonitor(db::Session &anni)
{
    // Touches only rows at 0, so another value set before stays.
    anni.execute(QStringLiteral("UPDATE tbConf1 SET TTASKS = 2 WHERE TTASKS = 0"));
}
