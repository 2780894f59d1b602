#pragma once
// The web addresses the task monitor uses: the information server whose file it downloads,
// and the pages its own rows open (the product's guide, site, support and update pages, the
// greeting's page, the weekend page, the page about the product). They are the entries of
// the installation's file "Monitor.ini" in the shared folder ALTRO, section [Addresses];
// every entry is empty until the installation sets it: no download, and rows without a link.
//
//     [Addresses]
//     InfoServer=https://…/Info_Center.dat
//     Guide=…  Site=…  Support=…  Greeting=…  About=…
//     Updates=…  UpdatesEnglish=…  UpdatesSpanish=…
//     Weekend=…  WeekendEnglish=…  WeekendSpanish=…
//     BIGuide=…  BIGuideEnglish=…   (the online business-intelligence guide)

#include <QString>

struct MonitorAddresses {
    QString infoServer;
    QString guide;
    QString site;
    QString support;
    QString greeting;
    QString about;
    QString updates;
    QString updatesEnglish;
    QString updatesSpanish;
    QString weekend;
    QString weekendEnglish;
    QString weekendSpanish;
    QString biGuide;
    QString biGuideEnglish;

    // The update page and the weekend page for the user's dictionary ("English", "Spanish",
    // any other the first).
    QString updatesFor(const QString &dictionary) const;
    QString weekendFor(const QString &dictionary) const;
};

// The host path of the settings file (PathAltro + "Monitor.ini").
QString monitorAddressesFile();
// The addresses of the settings file; all empty when there is none.
MonitorAddresses monitorAddresses();
