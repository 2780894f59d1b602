#include "core/Globals.h"

#include "core/NumberTexts.h"
#include "platform/ui/ValueText.h"

namespace
{
Globals &instance()
{
    // The bound controls read and show numbers and dates in the installation's locale (`Iso`),
    // whatever set it (the installation file, a change of installation, a test): the locale
    // of every number a user reads.
    static Globals g = [] {
        ui::setDisplayLocaleSource(&shownNumberLocale);
        return Globals();
    }();
    return g;
}
} // namespace

Globals &G()
{
    return instance();
}

InstallationGlobals &GInstallation()
{
    return instance();
}

LocaleGlobals &GLocale()
{
    return instance();
}

FolderGlobals &GFolders()
{
    return instance();
}

CompanyFolderGlobals &GCompanyFolder()
{
    return instance();
}

SessionGlobals &GSession()
{
    return instance();
}

CurrencyGlobals &GCurrency()
{
    return instance();
}

CompanyOptionGlobals &GOptions()
{
    return instance();
}

WindowGlobals &GWindows()
{
    return instance();
}

ConnectionGlobals &GConnections()
{
    return instance();
}

PrintListGlobals &GPrintLists()
{
    return instance();
}

JobGlobals &GJobs()
{
    return instance();
}

void resetGlobals()
{
    instance() = Globals();
}
