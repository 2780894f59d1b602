#pragma once
// The rights areas of the users' rows (columns C1 to C7) that the main window's commands
// check, and the rule of the commands that serve both halves of the program.

#include <QList>
#include <functional>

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
// visible, else `treasury` while "zToolbarT" is; with neither toolbar visible, with no main
// window or with the main window of another program the areas `neither` (the areas of what
// the command opens), so that the check is never skipped.
QList<int> bandDependentAreas(int analytic, int treasury, const QList<int> &neither);

// The user's right for an area, as the main window checks it (VerifAbilUt: a refusal is
// told). The main window installs its check; without one every area is refused.
bool areaGranted(int area);
void setAreaCheck(std::function<bool(int area)> check);

// The user's right for an area read straight from the user's row (C1 to C7 of tbUtenti), told
// to nobody: ADMIN and SERVICE hold every area; a user without a row, or a row that cannot be
// read, holds none. For the engines that open a window on what they wrote.
bool areaGrantedSilently(int area);
