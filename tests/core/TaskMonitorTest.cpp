// The task monitor's place at the bottom right of the client area, kept on every resize of
// the main window except while it is minimised, and its closing with the exit question.

#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/OutsideLinks.h"
#include "core/ScreenFixture.h"
#include "core/windows/TaskMonitorPlacement.h"
#include "core/windows/WindowFrame.h"
#include "platform/ui/TestPrompt.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QMdiSubWindow>

// Drives the placement through real window events: the keeper is an event filter on the main
// window, so a test resizes that window and then compares the monitor's MDI frame with
// expectedPlace(). Placement also depends on the global option TTasks and the user name, which
// SetUp sets so that the monitor is placed and single tests change. One test calls the placement
// functions directly on a bare MDI area, and the last asks the exit question while the monitor is
// open.
class TaskMonitorTest : public ScreenTest
{
protected:
    // Both widgets belong to the main window's client area through Qt parentage, so the fixture
    // holds plain pointers and deletes neither.
    QWidget *monitor = nullptr;
    QMdiSubWindow *frame = nullptr;
    std::unique_ptr<MonitorPlacementKeeper> keeper;

    void SetUp() override
    {
        ScreenTest::SetUp();
        GOptions().TTasks = 1;
        // The name is padded to 15 characters, here "ADMIN" and ten spaces.
        GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
        monitor = new QWidget;
        monitor->setObjectName(QStringLiteral("frmTasks"));
        frame = main->clientArea()->addSubWindow(monitor);
        frame->setGeometry(10, 10, 100, 100);
        keeper = std::make_unique<MonitorPlacementKeeper>(main.get());
        // The filter goes in before the first resize and show, so those events already pass
        // through the keeper.
        main->installEventFilter(keeper.get());
        main->resize(900, 700);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The filter is taken off while the main window still exists; the base TearDown destroys
        // that window.
        main->removeEventFilter(keeper.get());
        ScreenTest::TearDown();
    }
    // Where the rule puts the monitor for the client area as it is now.
    QRect expectedPlace() const
    {
        // The viewport is measured, not the main window, so bars around the client area do not
        // count. At 15 twips to the pixel, a width of 1000 gives 15000 - 2500 - 200 = 12300 twips,
        // a left edge at 820.
        const QSize client = main->clientArea()->viewport()->size();
        return QRect(ui::twipsToPixels(ui::pixelsToTwips(client.width()) - 2500 - 200),
                     ui::twipsToPixels(ui::pixelsToTwips(client.height()) - 4000 - 600), ui::twipsToPixels(2500),
                     ui::twipsToPixels(4000));
    }
    void resizeMain(int w, int h)
    {
        main->resize(w, h);
        QApplication::processEvents();
    }
};

TEST_F(TaskMonitorTest, PlacedAgainOnEveryResize)
{
    resizeMain(1000, 760);
    EXPECT_EQ(frame->geometry(), expectedPlace());
    resizeMain(700, 650);
    EXPECT_EQ(frame->geometry(), expectedPlace());
    // The size does not follow the window: 2500 / 15 and 4000 / 15 round to 167 and 267.
    EXPECT_EQ(frame->size(), QSize(167, 267));
}

TEST_F(TaskMonitorTest, SkippedFromAMinimisedResizeUntilTheNextActivation)
{
    resizeMain(1000, 760);
    const QRect placed = frame->geometry();
    main->setWindowState(Qt::WindowMinimized);
    resizeMain(800, 600); // a resize that finds the frame minimised
    EXPECT_TRUE(keeper->minimisedFlag());
    EXPECT_EQ(frame->geometry(), placed);

    main->setWindowState(Qt::WindowNoState);
    resizeMain(760, 620); // restored, but not activated yet
    EXPECT_EQ(frame->geometry(), placed);

    // sendEvent delivers at once and passes through the filter, so the flag can be checked on the
    // next line. The resize after it then places the monitor again.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(main.get(), &activate);
    EXPECT_FALSE(keeper->minimisedFlag());
    resizeMain(780, 640);
    EXPECT_EQ(frame->geometry(), expectedPlace());
}

TEST_F(TaskMonitorTest, NothingMovesWithoutTheOptionForServiceOrAMinimisedMonitor)
{
    // Three causes are tried in turn against the place SetUp left. Each resize uses a new size,
    // because resizing to the current size sends no event.
    const QRect before = frame->geometry();
    GOptions().TTasks = 0;
    resizeMain(1000, 760);
    EXPECT_EQ(frame->geometry(), before);

    GOptions().TTasks = 1;
    GSession().Utente = QStringLiteral("SERVICE").leftJustified(15);
    resizeMain(950, 700);
    EXPECT_EQ(frame->geometry(), before);

    // The option and the user allow placement again, so only the minimised state can hold the
    // monitor back.
    GSession().Utente = QStringLiteral("ADMIN");
    frame->showMinimized();
    const QSize minimised = frame->size();
    resizeMain(900, 680);
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_EQ(frame->size(), minimised);
}

TEST(TaskMonitorPlace, SmallClientAreaKeepsTheMonitorsLeftAndTop)
{
    // A client area narrower and lower than the monitor with its gaps.
    QMdiArea area;
    // At 150 by 200 pixels the rule would give negative coordinates: 2250 - 2700 twips across and
    // 3000 - 4600 down. The size is still applied, but the position stays at 3, 4.
    area.resize(150, 200);
    area.show();
    auto *monitor = new QWidget;
    monitor->setObjectName(QStringLiteral("frmTasks"));
    QMdiSubWindow *sub = area.addSubWindow(monitor);
    sub->setGeometry(3, 4, 50, 50);
    ASSERT_EQ(findTaskMonitor(&area), monitor);
    placeTaskMonitor(&area, monitor);
    EXPECT_EQ(sub->size(), QSize(167, 267));
    EXPECT_EQ(sub->pos(), QPoint(3, 4));
}

// The exit question only asks: the monitor is closed by the main window's unload, once no
// other window refuses to close.
TEST_F(TaskMonitorTest, ExitQuestionAsksAndLeavesTheMonitorToTheMainWindowsUnload)
{
    // An empty question stands for message 129 of the catalogue, asked when the tag is empty; the
    // tag "END" has its own text, chosen by Iso. Cancel returns 0 and OK returns -1.
    struct Case {
        QString tag;
        QString iso;
        int answer;
        QString question;
        short result;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("IT"), ui::vbCancel, QString(), 0},
        {QStringLiteral("END"), QStringLiteral("IT"), ui::vbCancel, QStringLiteral("Uscita dal programma?"), 0},
        {QStringLiteral("END"), QStringLiteral("US"), ui::vbCancel, QStringLiteral("Exit to the program?"), 0},
        {QString(), QStringLiteral("IT"), ui::vbOK, QString(), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag.toStdString() + c.iso.toStdString());
        // A new prompt for each case starts with an empty log, so exactly one entry proves that
        // the question was asked once.
        ui::TestPrompt prompt;
        GLocale().Iso = c.iso;
        prompt.answer(c.answer);
        EXPECT_EQ(UscitaProgramma(c.tag), c.result);
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_EQ(prompt.log()[0].text, c.question.isEmpty() ? DizionMsg(129) : c.question);
        EXPECT_EQ(prompt.log()[0].buttons, ui::vbQuestion | ui::vbOKCancel);
        EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
        // This holds after OK too: the answer alone does not hide the monitor.
        EXPECT_TRUE(frame->isVisible());
    }
    EXPECT_NE(windowTag(monitor), QStringLiteral("END"));
}
