#pragma once
// The task monitor's place, as the main window and the screen routines need it: the monitor
// (the child window named "frmTasks") sits at the bottom right of the main window's client
// area, 2500 × 4000 twips, 200 twips from the right and 600 from the bottom, and is placed
// again on every resize of the main window. Its closing (Tasks_Manager_Close) is declared
// with the monitor's other routines in core/TaskMonitor.h.

#include "core/TaskMonitor.h"

#include <QObject>

class QMdiArea;
class QWidget;

// The monitor window of the client area (the child named "frmTasks"); nullptr when none.
QWidget *findTaskMonitor(QMdiArea *clientArea);

// Places the monitor by the rule: unless it is minimised, size 2500 × 4000 twips, left =
// client width - 2500 - 200 and top = client height - 4000 - 600 where those are above 0.
void placeTaskMonitor(QMdiArea *clientArea, QWidget *monitor);

// Places the monitor when the option TTasks is on, the user is not SERVICE and the main
// window is visible and not minimised; errors go to the error box with
// "Sect. Tasks_Manager_Dim(" + section + ")". `main` nullptr: the registry's main window.
void Tasks_Manager_Dim(int section, MainWindowLink *main);

// Keeps the monitor in its place while the main window is resized: installed on the main
// window's frame. A resize that finds the frame minimised sets the minimised flag; while
// the flag is set resizes do nothing; an activation that finds the frame not minimised
// clears it. Every other resize places the monitor (Tasks_Manager_Dim with 0). The main
// window removes the filter (or deletes the keeper) in its own destructor: the keeper calls
// the main window's link, which is gone once the frame's base classes are being destroyed.
class MonitorPlacementKeeper : public QObject
{
    Q_OBJECT
public:
    explicit MonitorPlacementKeeper(MainWindowLink *main, QObject *parent = nullptr);
    bool minimisedFlag() const { return minimised_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindowLink *main_;
    bool minimised_ = false;
};
