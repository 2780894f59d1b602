// Placing windows (VisFinest) and fitting their parts to their size (RidimFinest).

#include "core/windows/WindowPlacement.h"
#include "core/GlobalWindows.h"
#include "core/ScreenFixture.h"
#include "core/windows/WindowFrame.h"
#include "platform/ui/TestPrompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/DataControl.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

namespace
{

// A child window of the given size in twips.
QWidget *childWindow(const QString &name, int widthTwips, int heightTwips)
{
    // The window starts without a parent. Once VisFinest has wrapped it in a frame, the frame owns
    // it; where no frame takes it, the test deletes it itself.
    auto *w = new QWidget;
    w->setObjectName(name);
    w->resize(ui::twipsToPixelsSize(widthTwips, heightTwips));
    return w;
}

// Read from the running platform, so the expected positions hold on whatever screen the tests
// meet.
int screenWidthTwips()
{
    return ui::pixelsToTwips(QGuiApplication::primaryScreen()->geometry().width());
}

} // namespace

class VisFinestTest : public ScreenTest
{
};

// Mode 1 centres the window; the other modes tried here are themselves the distance from the left
// edge in twips, so 300 puts the frame at 300 twips.
TEST_F(VisFinestTest, PlacesAtTheTopByMode)
{
    struct Case {
        short mode;
        int width;
        int expectedLeft; // twips; INT_MIN: centred on the screen
    };
    const Case cases[] = {
        {0, 3000, 0},
        {300, 3000, 300},
        {1000, 3000, 1000},
        {1, 3000, INT_MIN},
        {1, screenWidthTwips() + 3000, INT_MIN}, // wider than the screen: a negative left
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ui::TestPrompt prompt;
        QWidget *w = childWindow(QStringLiteral("frmX"), c.width, 2000);
        ASSERT_EQ(VisFinest(main.get(), w, c.mode, QString()), 0);
        QWidget *frame = windowFrame(w);
        // An ASSERT, because the checks below dereference the frame and compare its position
        // inside the window area.
        ASSERT_TRUE(qobject_cast<QMdiSubWindow *>(frame));
        EXPECT_FALSE(w->isHidden());
        EXPECT_FALSE(frame->isHidden());
        EXPECT_EQ(frame->y(), 0);
        // The width is read back from the placed window instead of the table. On a screen of 12000
        // twips a window of 3000 gets (12000 - 3000) / 2 = 4500 twips. Dividing by 2.0 keeps the
        // half twip, so rounding is left to twipsToPixels.
        const int expected = c.expectedLeft == INT_MIN ? ui::twipsToPixels((screenWidthTwips() - windowWidth(w)) / 2.0)
                                                       : ui::twipsToPixels(c.expectedLeft);
        EXPECT_EQ(frame->x(), expected);
        // Centring a window 3000 twips wider than the screen gives about -1500 twips: the left
        // edge may go off the screen and is not clamped to 0.
        if (c.width > screenWidthTwips()) {
            EXPECT_LT(frame->x(), 0);
        }
        // Deleting the frame destroys its child w too, so the next mode starts without the window
        // of the previous one.
        frame->close();
        delete frame;
    }
}

// In modal mode VisFinest blocks until the window closes. It leaves the window outside the MDI
// area, keeps its x and sets its y to 0.
TEST_F(VisFinestTest, ModalReturnsWhenTheWindowClosesAndKeepsItsLeft)
{
    ui::TestPrompt prompt;
    auto *w = childWindow(QStringLiteral("frmModal"), 3000, 2000);
    w->move(ui::twipsToPixels(1500), 200);
    bool closedBeforeReturn = false;
    // The timer has to be started before the call, since nothing after VisFinest runs until the
    // window is closed. It fires in the event loop that the modal call keeps running.
    QTimer::singleShot(50, w, [&] {
        closedBeforeReturn = true;
        w->close();
    });
    EXPECT_EQ(VisFinest(main.get(), w, PlaceModal, QString()), 0);
    // The flag is set just before the window is closed, so it shows that the call really waited
    // and did not return at once.
    EXPECT_TRUE(closedBeforeReturn);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->x(), ui::twipsToPixels(1500));
    EXPECT_EQ(w->y(), 0);
    // No MDI frame has become the parent, so the test still owns the window and deletes it
    // directly.
    EXPECT_FALSE(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    delete w;
}

TEST_F(VisFinestTest, MaximisedWindowIsCascadedBeforeItIsPlaced)
{
    ui::TestPrompt prompt;
    main->resize(900, 700);
    main->show();
    QWidget *w = childWindow(QStringLiteral("frmMax"), 3000, 2000);
    QMdiSubWindow *sub = main->clientArea()->addSubWindow(w);
    sub->showMaximized();
    // Without this precondition the normal state checked after VisFinest would prove nothing.
    ASSERT_EQ(windowStateOf(w), vbMaximized);
    ASSERT_EQ(VisFinest(main.get(), w, PlaceLeft, QString()), 0);
    EXPECT_EQ(windowStateOf(w), vbNormal);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
}

TEST_F(VisFinestTest, LoadsThePictureIntoImage1OrReportsItsAbsence)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("Icon1.png"));
    // The size of 4 by 4 is what later identifies the picture in the label.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    ui::TestPrompt prompt;
    QWidget *w = childWindow(QStringLiteral("frmPic"), 3000, 2000);
    auto *label = new QLabel(w);
    // VisFinest finds the picture's label by this object name; a window that lacks it ends in
    // error 438 further down.
    label->setObjectName(QStringLiteral("Image1"));
    ASSERT_EQ(VisFinest(main.get(), w, PlaceLeft, picture), 0);
    EXPECT_EQ(label->pixmap().size(), QSize(4, 4));

    // A missing file is passed over; a window without Image1 given a picture is an error.
    QWidget *plain = childWindow(QStringLiteral("frmPlain"), 3000, 2000);
    EXPECT_EQ(VisFinest(main.get(), plain, PlaceLeft, dir.filePath(QStringLiteral("none.png"))), 0);
    QWidget *other = childWindow(QStringLiteral("frmOther"), 3000, 2000);
    // The reply is queued before the call, because the message is shown and answered inside
    // VisFinest.
    prompt.answer(ui::vbOK);
    EXPECT_EQ(VisFinest(main.get(), other, PlaceLeft, picture), -1);
    // One entry in all: the prompt has been in place since the first window, so this also shows
    // that the loaded picture and the missing file raised no message.
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.startsWith(QStringLiteral("Error No. 438")));
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. VisFinest()")));
    delete other;
}

TEST_F(VisFinestTest, FindsTheMainWindowInTheRegistry)
{
    ui::TestPrompt prompt;
    QWidget *w = childWindow(QStringLiteral("frmReg"), 3000, 2000);
    // With no main window passed, VisFinest has to take it from the registry of windows.
    ASSERT_EQ(VisFinest(nullptr, w, 500, QString()), 0);
    // QMdiArea makes its viewport the parent of its sub-windows, so this tells which main window
    // received the frame.
    EXPECT_EQ(windowFrame(w)->parentWidget(), main->clientArea()->viewport());

    // With the registry emptied the lookup has nothing to find: the call reports a message,
    // returns -1 and leaves the window hidden.
    GWindows().Finestre.clear();
    prompt.answer(ui::vbOK);
    auto *orphan = childWindow(QStringLiteral("frmOrphan"), 3000, 2000);
    EXPECT_EQ(VisFinest(nullptr, orphan, 0, QString()), -1);
    EXPECT_FALSE(orphan->isVisible());
    delete orphan;
}

// A fake window of a row of the constant table: its tab, grids, data controls, toolbar and
// frame placed as a designer would place them.
struct FakeWindow {
    // Held by value as the root of all the parts, which are destroyed with it. The pointers below
    // own nothing, and stay null where the table row has no such part.
    QWidget window;
    QWidget *tab = nullptr;
    QWidget *grid1 = nullptr;
    ui::DataControl *data1 = nullptr;
    QWidget *grid2 = nullptr;
    QWidget *data2 = nullptr;
    QWidget *bar = nullptr;
    QWidget *frame = nullptr;

    // With bound set, data1 gets a connection string. RidimFinest treats a window without one
    // differently: it is held at its minimum size and its grids are not fitted.
    explicit FakeWindow(const RidimFinestConstants &c, bool bound)
    {
        window.setObjectName(c.window);
        // Parts are children of the tab when there is one, so their coordinates then count from
        // the tab's corner and not from the window's.
        QWidget *host = &window;
        if (c.hasTab) {
            tab = new QWidget(&window);
            tab->setObjectName(QStringLiteral("SSTab1"));
            tab->setGeometry(ui::twipsToPixelsRect(60, 600, 6000, 5000));
            host = tab;
        }
        // An empty name in the table means that the window lacks the part, and gives null. The
        // cast is needed because both returns of the lambda must deduce the same type.
        auto make = [](QWidget *parent, const QString &name, QRect r) {
            if (name.isEmpty())
                return static_cast<QWidget *>(nullptr);
            auto *w = new QWidget(parent);
            w->setObjectName(name);
            w->setGeometry(r);
            return w;
        };
        grid1 = make(host, c.grid1, ui::twipsToPixelsRect(120, 900, 4000, 3000));
        if (!c.data1.isEmpty()) {
            data1 = new ui::DataControl(host);
            data1->setObjectName(c.data1);
            // Placed away from the grid on purpose of the check: the grid ends at 900 + 3000 =
            // 3900 twips and the control starts at 6000, so finding it directly below the grid
            // later proves that it was moved.
            data1->setGeometry(ui::twipsToPixelsRect(120, 6000, 4000, 300));
            if (bound)
                data1->setConnectionString(QStringLiteral("Provider=test"));
        }
        grid2 = make(host, c.grid2, ui::twipsToPixelsRect(150, 4500, 4000, 1500));
        data2 = make(host, c.data2, ui::twipsToPixelsRect(150, 6600, 4000, 300));
        bar = make(host, QStringLiteral("ActiveBarPP"), ui::twipsToPixelsRect(0, 0, 1500, 400));
        frame = make(host, QStringLiteral("Frame100"), ui::twipsToPixelsRect(0, 0, 1200, 500));
    }
};

int px(double twips)
{
    return ui::twipsToPixels(twips);
}

TEST(RidimFinest, EveryWindowOfTheTableFitsItsParts)
{
    ui::TestPrompt prompt;
    // Pins the number of rows; a window added to the table or dropped from it has to be counted
    // here too.
    ASSERT_EQ(ridimFinestTable().size(), 21);
    for (const RidimFinestConstants &c : ridimFinestTable()) {
        SCOPED_TRACE(c.window.toStdString());
        FakeWindow f(c, true);
        // Too small a window grows to its minimum; a bound one may stay larger.
        f.window.resize(px(c.minWidth) - 40, px(c.minHeight) + 30);
        ASSERT_TRUE(RidimFinestFor(&f.window));
        // Taken after the fitting and in whole pixels, because the margins are subtracted from the
        // size the window ended up with, not from the one requested.
        const int w = f.window.width() * ui::twipsPerPixel;
        const int h = f.window.height() * ui::twipsPerPixel;
        EXPECT_EQ(f.window.width(), px(c.minWidth));
        EXPECT_EQ(f.window.height(), px(c.minHeight) + 30);
        if (f.tab) {
            EXPECT_EQ(f.tab->width(), px(w - 170));
            EXPECT_EQ(f.tab->height(), px(h - c.tabHeightMargin));
        }
        if (f.grid1) {
            // The first grid is measured from the window even when it lies in the tab; its margins
            // therefore include the space around the tab.
            EXPECT_EQ(f.grid1->width(), px(w - c.widthMargin1));
            EXPECT_EQ(f.grid1->height(), px(h - c.heightMargin1));
            EXPECT_EQ(f.data1->y(), f.grid1->y() + f.grid1->height());
        }
        if (f.grid2) {
            EXPECT_EQ(f.grid2->width(), px(w - 395));
            // The second grid's height counts from the tab if there is one, otherwise from the
            // window. 4500 is the grid's top as set in FakeWindow: a tab of 9000 twips and a
            // margin of -600 leave 9000 - 4500 - 600 = 3900.
            const int hh = f.tab ? f.tab->height() * ui::twipsPerPixel : h;
            EXPECT_EQ(f.grid2->height(), px(hh - 4500 - std::abs(c.grid2BottomMargin)));
            EXPECT_EQ(f.data2->y(), f.grid2->y() + f.grid2->height());
            // Every second grid of the table has a negative margin: the toolbar follows it.
            EXPECT_EQ(f.bar->y(), f.data2->y() + px(50));
            // The toolbar's right edge ends 400 twips before the grid's. A grid at 150 that is
            // 9000 wide and a bar of 1500 give 150 + 9000 - 1500 - 400 = 7250 twips.
            EXPECT_EQ(f.bar->x(), px(f.grid2->x() * 15 + f.grid2->width() * 15 - f.bar->width() * 15 - 400));
        }
    }
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST(RidimFinest, HandComputedMovementWindow)
{
    // frmTesMov: 14000 × 9255, tab margin 1215, grid margins 530 and 3130.
    const RidimFinestConstants &c = ridimFinestTable().at(4);
    // The row is picked by position, so this stops the test if the table's order changes and the
    // figures below belong to another window.
    ASSERT_EQ(c.window, QStringLiteral("frmTesMov"));
    FakeWindow f(c, true);
    f.window.resize(1000, 700); // 15000 × 10500 twips, above the minimum
    ASSERT_TRUE(RidimFinestFor(&f.window));
    EXPECT_EQ(f.window.size(), QSize(1000, 700));
    // The height is 10500 - 1215 = 9285 twips, which is 619 pixels at 15 twips each.
    EXPECT_EQ(f.tab->size(), QSize(px(15000 - 170), px(10500 - 1215)));
    EXPECT_EQ(f.grid1->size(), QSize(px(15000 - 530), px(10500 - 3130)));
    // The data control sits at the grid's top, 900 twips or 60 pixels, plus the grid's fitted
    // height.
    EXPECT_EQ(f.data1->y(), px(900) + px(10500 - 3130));
}

TEST(RidimFinest, UnboundWindowIsHeldAtItsMinimumAndItsGridsLeftAlone)
{
    const RidimFinestConstants &c = ridimFinestTable().at(0); // frmCoPCC
    FakeWindow f(c, false);
    // Larger than the minimum by 100 pixels each way, so the fitting has to shrink the window; a
    // bound window would keep this size.
    f.window.resize(px(c.minWidth) + 100, px(c.minHeight) + 100);
    const QRect gridBefore = f.grid1->geometry();
    ASSERT_TRUE(RidimFinestFor(&f.window));
    EXPECT_EQ(f.window.size(), QSize(px(c.minWidth), px(c.minHeight)));
    EXPECT_EQ(f.tab->width(), px(c.minWidth - 170)); // the tab still follows
    EXPECT_EQ(f.grid1->geometry(), gridBefore);
}

TEST(RidimFinest, MinimisedWindowAndPositiveMarginAndMissingControls)
{
    ui::TestPrompt prompt;
    const RidimFinestConstants &c = ridimFinestTable().at(0);
    {
        FakeWindow f(c, true);
        f.window.resize(100, 100);
        // At 100 by 100 the window is far below its minimum, so any fitting would show as growth.
        // Minimised, it must keep its size.
        f.window.setWindowState(Qt::WindowMinimized);
        RidimFinestFor(&f.window);
        EXPECT_EQ(f.window.size(), QSize(100, 100));
    }
    {
        // A positive bottom margin moves the frame Frame100 under the second grid's right end.
        FakeWindow f(c, true);
        f.window.resize(px(c.minWidth), px(c.minHeight));
        // Called directly because the table's second grids have negative margins and so never
        // reach the branch for Frame100.
        RidimFinest(&f.window, c.minWidth, c.minHeight, 0, f.grid1, f.data1, c.widthMargin1, c.heightMargin1, f.grid2,
                    f.data2, c.tabHeightMargin, 600);
        // Unlike in the table test, the height expected here counts from the window's height and
        // not from the tab's.
        EXPECT_EQ(f.grid2->height(), px(c.minHeight - 4500 - 600));
        EXPECT_EQ(f.frame->y(), f.data2->y() - px(50));
        // Right edges are compared, since the frame keeps its own width and is aligned to the end
        // of the grid.
        EXPECT_EQ(f.frame->x() + f.frame->width(), f.grid2->x() + f.grid2->width());
    }
    {
        // A window without its tab control is passed over silently.
        QWidget bare;
        bare.setObjectName(QStringLiteral("frmBanche"));
        bare.resize(10, 10);
        EXPECT_TRUE(RidimFinestFor(&bare));
        // The window's name alone selects the row, so it still grows to its minimum, 836 by 500
        // pixels, though it has none of the parts.
        EXPECT_EQ(bare.size(), QSize(px(12540), px(7500)));
    }
    QWidget unknown;
    unknown.setObjectName(QStringLiteral("frmUnknown"));
    // A name that is not in the table gives false and no message, which the empty log below
    // confirms for the whole test.
    EXPECT_FALSE(RidimFinestFor(&unknown));
    EXPECT_TRUE(prompt.log().isEmpty());
}
