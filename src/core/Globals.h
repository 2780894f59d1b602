#pragma once
// The shared state every window and routine reads, as one object: the union of its parts,
// each in its own header with its own accessor (installation, locale, folders, company folder, session,
// currency and VAT, company options, windows, connections, print lists, jobs). New code includes
// the part it needs and uses its accessor (GSession().Utente …), so that a change to one part
// recompiles only its users; `G()` still gives the whole object. Owned by the program and
// reset by the test fixture; members keep the names the system gives them.

#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalJobs.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalPrintLists.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Globals.h"

struct Globals : InstallationGlobals,
                 LocaleGlobals,
                 FolderGlobals,
                 CompanyFolderGlobals,
                 SessionGlobals,
                 CurrencyGlobals,
                 CompanyOptionGlobals,
                 WindowGlobals,
                 ConnectionGlobals,
                 PrintListGlobals,
                 JobGlobals {
};

// The program's one instance; every part's accessor returns its part of this object.
Globals &G();
// resetGlobals() (core/GlobalReset.h) puts every part back to its initial value.
