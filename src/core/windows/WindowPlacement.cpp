/*
 * Shows a window over the main window and keeps its parts fitted to its size. VisFinest either
 * puts the window into a frame of the client area or runs it modally, after loading an optional
 * picture and setting its position. RidimFinest works from the outside in: window size first, then
 * the tab control, then the first grid and its data control, then the second grid and what stands
 * below it, since each step reads sizes set by the one before. RidimFinestFor feeds it from a
 * fixed table, looked up by the window's object name.
 */
#include "core/windows/WindowPlacement.h"

#include "core/ErrorBox.h"
#include "core/MainWindowLink.h"
#include "core/RoutineBoundary.h"
#include "core/windows/TaskMonitorPlacement.h"
#include "core/windows/WindowFrame.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/DataControl.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace
{

// Puts a window that is not yet a child of the client area into a frame of it, the frame
// sized so that the window keeps its own size.
QMdiSubWindow *ensureChildFrame(QMdiArea *area, QWidget *window)
{
    // A window that already has a frame keeps it and its present size, so showing it again adds no
    // second frame.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub;
    // The size is read before the window is added, because the frame may resize it from then on.
    const QSize own = window->size();
    QMdiSubWindow *sub = area->addSubWindow(window);
    // Polishing applies the style first, so that the margins read next are the final ones. With
    // margins of 4 left, right and below and 30 above, a window of 400 x 300 gets a frame of 408 x
    // 334.
    sub->ensurePolished();
    const QMargins frame = sub->contentsMargins();
    sub->resize(own.width() + frame.left() + frame.right(), own.height() + frame.top() + frame.bottom());
    return sub;
}

// Shows the window modally and returns when it is closed or hidden.
void showModal(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->exec();
        return;
    }
    // Modality works on top-level windows only, so an embedded widget is first made one.
    if (!window->isWindow())
        window->setWindowFlag(Qt::Window, true);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    struct CloseWatch : QObject {
        QEventLoop *loop;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
                loop->quit();
            // False passes the event on, so the window's own hide and close handling still runs.
            return false;
        }
    } watch;
    watch.loop = &loop;
    window->installEventFilter(&watch);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    // A window that hides itself while being shown has already sent its event, and a quit before
    // exec() has no effect: entering the loop then would wait for nothing.
    if (window->isVisible())
        loop.exec();
    window->removeEventFilter(&watch);
}

} // namespace

short VisFinest(MainWindowLink *main, QWidget *window, short mode, const QString &picturePath)
{
    return atRoutineBoundary(QStringLiteral("Sect. VisFinest()"), -1, [&] {
        if (!main)
            main = mainWindowLink();
        // A modal window gets no frame, so it alone can do without a main window and client area.
        if (!window || (mode != PlaceModal && (!main || !main->clientArea())))
            throw ui::ControlError(errObjectNotSet, QStringLiteral("Object variable or With block variable not set"));

        // A blank path or a missing file is passed over without an error; `Image1` is required
        // only when there is a picture to load.
        if (!picturePath.trimmed().isEmpty() && QFileInfo(db::hostPath(picturePath)).isFile()) {
            auto *image = window->findChild<QLabel *>(QStringLiteral("Image1"));
            if (!image)
                throw ui::ControlError(errNoSuchMember,
                                       QStringLiteral("Object doesn't support this property or method: Image1"));
            image->setPixmap(QPixmap(db::hostPath(picturePath)));
        }

        if (mode != PlaceModal)
            ensureChildFrame(main->clientArea(), window);
        // The client area is tested again because a modal call may arrive here without one.
        if (windowStateOf(window) == vbMaximized && main && main->clientArea()) {
            main->clientArea()->cascadeSubWindows();
            QWidget *frame = windowFrame(window);
            if (frame->isMaximized())
                frame->showNormal();
            Tasks_Manager_Dim(0, main);
        }
        // Pending layout and resize events are delivered before the width is read for centring.
        QCoreApplication::processEvents();

        setWindowTop(window, 0);
        if (mode == PlaceLeft) {
            setWindowLeft(window, 0);
        } else if (mode == PlaceCentred) {
            // Centring uses the whole screen, not the client area: on a screen 28800 twips wide, a
            // window of 12540 gets a left of 8130.
            QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
            const int screenWidth = ui::pixelsToTwips(screen->geometry().width());
            setWindowLeft(window, (screenWidth - windowWidth(window)) / 2.0);
        } else if (mode != PlaceModal) {
            setWindowLeft(window, mode);
        }

        if (mode == PlaceModal)
            showModal(window);
        else {
            windowFrame(window)->show();
            window->show();
        }
        return 0;
    });
}

void RidimFinest(QWidget *window, int minWidth, int minHeight, short hasTab, QWidget *grid1, ui::DataControl *data1,
                 int widthMargin1, int heightMargin1, QWidget *grid2, QWidget *data2, int tabHeightMargin,
                 int grid2BottomMargin)
{
    atRoutineBoundary(QStringLiteral("Sect. RidimFinest()"), [&] {
        if (!window || windowStateOf(window) == vbMinimized)
            return;
        // Without a data control the window counts as bound; only an existing one with an empty
        // connection string makes it unbound.
        const bool unbound = data1 && data1->ConnectionString().isEmpty();
        // A bound window may grow beyond the minimum, while an unbound one is held at exactly that
        // size. With a minimum width of 12540, a width of 13000 stays when bound and goes back to
        // 12540 when unbound. A maximized window is left as it is.
        if (windowStateOf(window) == vbNormal) {
            if (windowWidth(window) < minWidth || (unbound && windowWidth(window) != minWidth))
                setWindowWidth(window, minWidth);
            if (windowHeight(window) < minHeight || (unbound && windowHeight(window) != minHeight))
                setWindowHeight(window, minHeight);
        }
        QWidget *tab = nullptr;
        if (hasTab) {
            tab = window->findChild<QWidget *>(QStringLiteral("SSTab1"));
            if (!tab)
                return; // the window lacks the tab control: passed over silently (438)
            setControlWidth(tab, windowWidth(window) - 170);
            setControlHeight(tab, windowHeight(window) - tabHeightMargin);
        }
        if (unbound)
            return;
        if (grid1) {
            setControlWidth(grid1, windowWidth(window) - widthMargin1);
            // A height margin of 0 leaves the grid's height alone; only its width follows the
            // window.
            if (heightMargin1 > 0)
                setControlHeight(grid1, windowHeight(window) - heightMargin1);
        }
        if (grid1 && data1)
            setControlTop(data1, controlTop(grid1) + controlHeight(grid1));
        if (grid2)
            setControlWidth(grid2, windowWidth(window) - 395);
        if (grid2BottomMargin == 0 || !grid2)
            return; // without a second grid its properties are missing (438)
        // With a tab control the room for the second grid is the tab's height. For frmCoPCC at
        // 9000 high the tab gets 9000 - 1185 = 7815, and a second grid at top 3000 gets 7815 -
        // 3000 - 780 = 4035.
        const int h = tab ? controlHeight(tab) : windowHeight(window);
        setControlHeight(grid2, h - controlTop(grid2) - std::abs(grid2BottomMargin));
        if (!data2)
            return;
        setControlTop(data2, controlTop(grid2) + controlHeight(grid2));
        // The margin's size is the room kept below the grid, and its sign picks what goes there:
        // negative for the toolbar, positive for the frame.
        if (grid2BottomMargin < 0) {
            auto *bar = window->findChild<QWidget *>(QStringLiteral("ActiveBarPP"));
            if (!bar)
                return;
            setControlTop(bar, controlTop(data2) + 50);
            setControlLeft(bar, controlLeft(grid2) + controlWidth(grid2) - controlWidth(bar) - 400);
        } else {
            auto *frame = window->findChild<QWidget *>(QStringLiteral("Frame100"));
            if (!frame)
                return;
            setControlTop(frame, controlTop(data2) - 50);
            setControlLeft(frame, controlLeft(grid2) + controlWidth(grid2) - controlWidth(frame));
        }
    });
}

const QList<RidimFinestConstants> &ridimFinestTable()
{
    // Values follow the field order of RidimFinestConstants. An empty name means the window has no
    // such control, and its margins then have no effect; the tab margin counts only where the tab
    // flag is true.
    static const QList<RidimFinestConstants> table = {
        {"frmCoPCC", 12540, 9000, true, "GridPC", "DatPC", 390, 2490, "GridAna", "DatAna", 1185, -780},
        {"frmMovAna", 14175, 9285, true, "GridMov", "DatMov", 465, 2640, "GridMovv", "DatMovv", 1230, -760},
        {"frmCoCaus", 12540, 9240, true, "GridCaus", "DatCaus", 945, 2705, "GridCauss", "DatCauss", 1200, -570},
        {"frmComm", 14000, 9300, true, "GridMov", "DatMov", 440, 2505, "GridMovv", "DatMovv", 1185, -1125},
        {"frmTesMov", 14000, 9255, true, "GridMov", "DatMov", 530, 3130, "", "", 1215, 0},
        {"frmTesMovC", 13500, 9270, true, "GridMov", "DatMov", 555, 2580, "", "", 1230, 0},
        {"frmBanche", 12540, 7500, true, "GridBanc", "DatBanc", 435, 2955, "", "", 1215, 0},
        {"frmClientiTS", 11505, 8775, true, "GridMov", "DatMov", 605, 2760, "", "", 1215, 0},
        {"frmSeekFF", 12540, 6240, false, "GridSeekFF", "DatSeekFF", 435, 2085, "", "", 980, 0},
        {"frmTesAnR", 12570, 9000, false, "GridAn", "DatAn", 360, 3750, "", "", 980, 0},
        {"frmTesAnC", 12570, 9000, false, "GridAn", "DatAn", 360, 3705, "", "", 980, 0},
        {"EtichElencoA", 9900, 7645, false, "GridElenco", "DatElenco", 1455, 2125, "", "", 980, 0},
        {"frmCommSCD", 14000, 4740, false, "GridSosp", "DatSosp", 275, 1665, "", "", 980, 0},
        {"frmScadOrd1", 12540, 10200, false, "GridDistt", "DatDistt", 480, 6630, "", "", 980, 0},
        {"frmPrdDB", 10370, 8700, false, "GridMovv", "DatMovv", 1415, 3555, "", "", 980, 0},
        {"frmPrdUV", 15000, 9615, false, "GridUV", "DatUV", 240, 3855, "", "", 980, 0},
        {"frmBudget", 14000, 10000, false, "GridBud", "DatBud", 360, 5035, "", "", 980, 0},
        {"frmGestDocc", 15000, 8300, false, "GridDocc", "DatDocc", 390, 2885, "", "", 980, 0},
        {"frmTesGr1", 12600, 9495, false, "", "", 0, 0, "", "", 980, 0},
        {"frmSeekCV", 12200, 6450, false, "", "", 0, 0, "", "", 980, 0},
        {"frmTasks", 2500, 4000, false, "", "", 120, 990, "", "", 980, 0},
    };
    return table;
}

bool RidimFinestFor(QWidget *window)
{
    if (!window)
        return false;
    for (const RidimFinestConstants &c : ridimFinestTable()) {
        if (c.window != window->objectName())
            continue;
        auto child = [window](const QString &name) -> QWidget * {
            // An empty name is never searched for, as the search could return an unrelated widget;
            // RidimFinest skips the nullptr instead.
            return name.isEmpty() ? nullptr : window->findChild<QWidget *>(name);
        };
        RidimFinest(window, c.minWidth, c.minHeight, c.hasTab ? -1 : 0, child(c.grid1),
                    qobject_cast<ui::DataControl *>(child(c.data1)), c.widthMargin1, c.heightMargin1, child(c.grid2),
                    child(c.data2), c.tabHeightMargin, c.grid2BottomMargin);
        // True says that a row was found, even if RidimFinest returned early, for instance for a
        // minimized window.
        return true;
    }
    return false;
}
