#pragma once
// The openers that live in the main window: each checks the user's right for its area,
// creates its window, registers it where the window has a key, sets its `Tag` and caption,
// binds its data controls one after another, places and shows it, disables every tool that
// opens the same window and translates it. The window's unload enables those tools again.
//
// Each returns true when its window was shown. A refused right, a data control that cannot
// be bound or a registry key in use leaves no window behind (the error box or the rights
// check has said why); the caller then leaves the clicked tool enabled.

#include <QList>
#include <QString>

// Rights areas of the users' rows (columns C1 to C7).
enum RightsArea : int {
    AreaTreasurySettings = 1,
    AreaTreasuryMovements = 2,
    AreaTreasuryAnalyses = 3,
    AreaAnalyticSettings = 4,
    AreaAnalyticMovements = 5,
    AreaBudget = 6,
    AreaAnalyticAnalyses = 7,
};

// The areas a band-dependent command checks: `analytic` while the toolbar "zToolbarC" is
// visible, else `treasury` while "zToolbarT" is; with neither toolbar visible the areas
// `neither` (the areas of what the command opens), so that the check is never skipped.
QList<int> bandDependentAreas(int analytic, int treasury, const QList<int> &neither);
// VerifAbilUt for each area in turn; false at the first refusal (which it has shown).
bool rightsGranted(const QList<int> &areas);

// General accounting.
bool ApriCoPCC();
bool ApriCoPCCA();
bool ApriCoCausT();
bool ApriCoCausA();
// Treasury settings and contracts.
bool ApriCausTes();
bool ApriClasTes();
bool ApriTesCond();
bool ApriTesMovC();
// Analytical accounting.
bool ApriCoPCA();
bool ApriCausAna();
bool ApriCdC();
bool ApriMovAna();
bool ApriMovBud();
bool ApriBudget();
bool ApriContratti();
// Production.
bool ApriPrdCC();
bool ApriOperatori();
// Prints, maintenance, users, layouts and configuration.
bool ApriSttp(const QString &areaText, const QString &caption);
bool ApriSistmz();
bool ApriUtenti();
bool ApriSModuli();
// Mode 0 from "Configura", 2 from the status-bar panel "SB2" (empty caption).
bool ApriConf(short mode, const QString &caption);
