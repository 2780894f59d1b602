#include "core/Globals.h"

namespace
{
Globals &instance()
{
    static Globals g;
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
