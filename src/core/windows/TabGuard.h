#pragma once
// The guard of list-and-detail windows: the list is tab 0 of the window's tab control, the
// detail the other tabs. While a bound field of the detail holds a change that is not yet
// written, tab 0 is disabled, so the user cannot leave the detail; the tab control's `Tag`
// (its "Tag" property) names the control whose change disabled it, and that control keeps
// the focus until the record is written or moved.
//
// Wiring in a window:
//   - installTabGuard(SSTab1) once: VrfSSTab then runs on every mouse press on the tab
//     bar, before the tab control acts on the click;
//   - VrfSSTab0(1, SSTab1) when the record has been written or moved, or a list box loses
//     the focus;
//   - VrfSSTab0(2, SSTab1, box) in a masked edit box's LostFocus.

#include <QString>

class QTabWidget;
class QWidget;

// The tab control's Tag: the name of the control whose change disabled tab 0, or empty.
QString tabGuardTag(const QTabWidget &tab);
void setTabGuardTag(QTabWidget &tab, const QString &name);

// The active control holds a change that is not yet written: a masked edit box or a bound
// combo whose DataChanged is set, or a text box (QLineEdit) the user has modified.
bool holdsUnwrittenChange(const QWidget *control);

// Disables tab 0 when it is enabled and the active control holds an unwritten change (never
// for a text box whose name begins with "TextNom"), records the control's name in the Tag
// while tab 0 is disabled, and lets pending window messages run.
void VrfSSTab(QWidget *activeControl, QTabWidget &tab);

// Acts only while tab 0 is visible and disabled. Mode 1 enables tab 0. Mode 2 puts the
// focus back on the box and enables tab 0 unless the Tag names that box. The Tag is emptied
// whenever tab 0 ends enabled. Errors go to the error box.
void VrfSSTab0(int mode, QTabWidget &tab, QWidget *control = nullptr);

// Runs VrfSSTab, with the window's focused control, on each mouse press on the tab bar.
void installTabGuard(QTabWidget &tab);
