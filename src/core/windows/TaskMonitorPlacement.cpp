/*
 * Finds the task monitor among the MDI children, sizes it and moves it to the bottom right of the
 * client area. MonitorPlacementKeeper turns resizes of the main window into calls of
 * Tasks_Manager_Dim, which checks option, user and window state before placeTaskMonitor does the
 * geometry. Closing takes a separate path, as a window request registered by name.
 */
#include "core/windows/TaskMonitorPlacement.h"

#include "core/ErrorBox.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/MainWindowLink.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/CoreWindowParts.h"
#include "core/windows/WindowFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace
{
constexpr int monitorWidth = 2500;
constexpr int monitorHeight = 4000;
constexpr int rightGap = 200;
constexpr int bottomGap = 600;
} // namespace

QWidget *findTaskMonitor(QMdiArea *clientArea)
{
    if (!clientArea)
        return nullptr;
    for (QMdiSubWindow *sub : clientArea->subWindowList()) {
        QWidget *w = sub->widget();
        if (w && w->objectName() == QLatin1String("frmTasks"))
            return w;
    }
    return nullptr;
}

void placeTaskMonitor(QMdiArea *clientArea, QWidget *monitor)
{
    if (!clientArea || !monitor || windowStateOf(monitor) == vbMinimized)
        return;
    setWindowWidth(monitor, monitorWidth);
    setWindowHeight(monitor, monitorHeight);
    const int clientWidth = controlWidth(clientArea->viewport());
    const int clientHeight = controlHeight(clientArea->viewport());
    // Left and top are decided separately. A client width of 12000 gives 12000 - 2500 - 200 =
    // 9300; a width of 2700 gives 0, and the monitor keeps its present left.
    if (clientWidth - monitorWidth - rightGap > 0)
        setWindowLeft(monitor, clientWidth - monitorWidth - rightGap);
    if (clientHeight - monitorHeight - bottomGap > 0)
        setWindowTop(monitor, clientHeight - monitorHeight - bottomGap);
}

void Tasks_Manager_Dim(int section, MainWindowLink *main)
{
    atRoutineBoundary(QStringLiteral("Sect. Tasks_Manager_Dim(%1)").arg(section), [&] {
        // The registry is asked only when the caller passes no link; it may have none either,
        // hence the test of main below.
        if (!main)
            main = mainWindowLink();
        if (GOptions().TTasks == 0 || GSession().Utente.trimmed() == QLatin1String("SERVICE") || !main)
            return;
        QWidget *frame = main->frame();
        if (!frame || !frame->isVisible() || frame->isMinimized())
            return;
        placeTaskMonitor(main->clientArea(), findTaskMonitor(main->clientArea()));
        QCoreApplication::processEvents();
    });
}

static short closeTaskMonitor()
{
    // The result is -1 even when no monitor is open, and 0 only after an error.
    return atRoutineBoundary(QStringLiteral("Sect. Tasks_Manager_Close()"), 0, [&] {
        MainWindowLink *main = mainWindowLink();
        if (QWidget *monitor = main ? findTaskMonitor(main->clientArea()) : nullptr) {
            // The Tag is set before close(), so it can already be read while the close event is
            // handled.
            setWindowTag(monitor, QStringLiteral("END"));
            windowFrame(monitor)->close();
        }
        QCoreApplication::processEvents();
        return -1;
    });
}

MonitorPlacementKeeper::MonitorPlacementKeeper(MainWindowLink *main, QObject *parent) : QObject(parent), main_(main) {}

bool MonitorPlacementKeeper::eventFilter(QObject *watched, QEvent *event)
{
    auto *frame = qobject_cast<QWidget *>(watched);
    if (!frame)
        return false;
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (!frame->isMinimized())
            minimised_ = false;
        break;
    case QEvent::Resize:
        // The flag outlives the minimised state: a resize that arrives during restoring, before
        // the activation, still finds it set and places nothing.
        if (frame->isMinimized())
            minimised_ = true;
        if (!minimised_)
            Tasks_Manager_Dim(0, main_);
        break;
    default:
        break;
    }
    // The events are only observed; the frame still handles each of them itself.
    return false;
}

void declareTaskMonitorWindows()
{
    declareWindowRequest<short()>(QStringLiteral("Tasks_Manager_Close"), closeTaskMonitor);
}
