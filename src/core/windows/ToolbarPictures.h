#pragma once
// Toolbar pictures, year lists and the switching off of the main window's toolbars.

#include <QString>
#include <array>

class QObject;

// The picture list: ten entries "tool name,picture key", filled from entry 0 by the caller
// just before ActBarIco.
using IconList = std::array<QString, 10>;

// Sets pictures from the main window's image lists. Target: a command bar (the tools of
// `band`, empty meaning "Principale"; selector + 100: the bar's own tools), a picture
// (QLabel), a button, or a grid (selector 15: the current cell's picture). Selectors: 0 to
// 6 tool pictures from IL_STAT … IL_TCK, 5 and 10 to 16 a control's picture, 9 the list's
// digit in front of entry 0. Entries 1 to 9 are emptied as they are used; entry 0 stays.
// A missing picture or tool stops at that entry. -1 when done, 0 after an error (reported).
short ActBarIco(QObject *target, const QString &band, IconList &icons, short selector);

// Fills a year list with the entries 0 to 9 of `years` up to the first empty one and selects
// the working year (none when it is not there): the combo tool `tool` of `band` in a command
// bar, or a combo or list box when the band name is empty. 0 when filled or when the years
// are empty, -1 after an error (reported).
short ActBarAnn(QObject *target, const QString &band, const QString &tool, const std::array<QString, 10> &years);

// Switches the main window off after a maintenance run: every tool of "zPrincipale" but
// "Uscita" disabled, the program's toolbars hidden (by the calling window's `Tag`), and the
// main window's `Tag` set to `mainTag`.
void OFFSw(const QString &mainTag, const QString &callerTag);
