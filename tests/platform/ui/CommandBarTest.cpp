/*
 * Builds one command bar with five bands and drives it both through its own calls and through the
 * Qt widgets and actions behind it, so that the two views are checked against each other. Most
 * tests start from a fresh MainBar, whose constructor defines the bands and hooks the click
 * signal. Signals are collected in lists and compared straight after each action with no event
 * loop in between, so the expectations depend on synchronous delivery. Being widgets, the bars
 * need a QApplication to exist before a test runs. The positions used in the tests follow from the
 * order of definition in MainBar, so inserting a band or tool there shifts them.
 */
#include "platform/widgets/CommandBar.h"
#include "platform/ui/ControlError.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ui;

namespace
{

// A bar shaped like the main window's: a menu bar whose popup bands are defined after it,
// a toolbar with separators and a year combo, and a status band.
struct MainBar {
    CommandBar bar;
    QStringList clicked;

    // Each band is filled before the next one is added, so the bar's overall numbering runs band
    // by band: the menu bar takes 0 to 2, the first popup 3 to 5, the second 6, the toolbar 7 to
    // 10 and the status band 11 and 12.
    MainBar()
    {
        // The popup entry carries the name of a band that does not exist yet. Its caption differs
        // from that name, which lets a test tell whether the band is found by name or by caption.
        Band &menu = bar.addBand(QStringLiteral("zPrincipale"), BandType::MenuBar);
        menu.addPopup(QStringLiteral("Zavro Tesoreria"), QStringLiteral("@/Zavro Tesoreria"));
        menu.addTool(QStringLiteral("Uscita"));
        menu.addTool(QStringLiteral("PB"), CustomTool);

        Band &treasury = bar.addBand(QStringLiteral("Zavro Tesoreria"), BandType::Popup);
        treasury.addPopup(QStringLiteral("Movimenti Bancari"));
        treasury.addSeparator();
        treasury.addTool(QStringLiteral("Condizioni"), ButtonTool, QStringLiteral("Condizioni Bancarie"));
        Band &movements = bar.addBand(QStringLiteral("Movimenti Bancari"), BandType::Popup);
        // This name is used again on the toolbar on purpose, so lookups and click records have to
        // tell the two tools apart by their band.
        movements.addTool(QStringLiteral("Movimenti Tesoreria"));

        Band &toolbar = bar.addBand(QStringLiteral("zToolbarT"), BandType::Toolbar);
        toolbar.addTool(QStringLiteral("Piano dei Conti")).setTag(QStringLiteral("Articles--0"));
        toolbar.addSeparator();
        toolbar.addTool(QStringLiteral("Movimenti Tesoreria")).setToolTipText(QStringLiteral("Movimenti"));
        toolbar.addTool(QStringLiteral("Anno"), ComboBoxTool);

        Band &status = bar.addBand(QStringLiteral("zStatusBar"), BandType::StatusBar);
        status.addTool(QStringLiteral("SB1"), StatusPanelTool);
        status.addTool(QStringLiteral("SB2"), StatusPanelTool);

        // Recording band and tool together keeps equal names distinct, as in "zToolbarT/Movimenti
        // Tesoreria". The lambda holds this, so the struct has to stay at one address while the
        // bar can emit.
        QObject::connect(&bar, &CommandBar::ToolClick,
                         [this](Tool *tool) { clicked << tool->band()->Name() + QStringLiteral("/") + tool->Name(); });
    }
};

// Runs f and returns the number of the ControlError it throws, or 0 when it returns normally.
// Other exception types pass through and fail the calling test.
long errorNumberOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ControlError &e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(CommandBar, AddressesBandsAndToolsByNameAndPosition)
{
    MainBar m;
    CommandBar &bar = m.bar;

    // Positions count from 0 in the order of addBand, so the toolbar, added fourth, is at 3.
    EXPECT_EQ(bar.BandCount(), 5);
    EXPECT_EQ(bar.Bands(QStringLiteral("zToolbarT")).Type(), BandType::Toolbar);
    EXPECT_EQ(bar.Bands(3).Name(), QStringLiteral("zToolbarT"));

    // The bar's collection holds every tool in definition order, separators included.
    ASSERT_EQ(bar.ToolCount(), 13);
    EXPECT_EQ(bar.Tools(0).Name(), QStringLiteral("Zavro Tesoreria"));
    EXPECT_EQ(bar.Tools(4).ControlType(), SeparatorTool);
    EXPECT_EQ(bar.Tools(5).Caption(), QStringLiteral("Condizioni Bancarie"));

    Band &toolbar = bar.Bands(QStringLiteral("zToolbarT"));
    EXPECT_EQ(toolbar.Tools(2).Name(), QStringLiteral("Movimenti Tesoreria"));
    // Comparing addresses shows that both lookups return the same object and not two equal copies.
    EXPECT_EQ(&toolbar.Tools(QStringLiteral("Movimenti Tesoreria")), &toolbar.Tools(2));
    // The same name on another band is another tool.
    EXPECT_NE(&toolbar.Tools(2), &bar.Bands(QStringLiteral("Movimenti Bancari")).Tools(0));
    EXPECT_EQ(toolbar.Tools(0).Tag(), QStringLiteral("Articles--0"));
    EXPECT_EQ(toolbar.Tools(0).Caption(), QStringLiteral("Piano dei Conti")); // caption = name
    EXPECT_EQ(toolbar.Tools(2).action()->toolTip(), QStringLiteral("Movimenti"));
    EXPECT_EQ(toolbar.Tools(0).action()->toolTip(), QStringLiteral("Piano dei Conti"));

    // A missing name and a bad position raise different numbers. "Uscita" does exist on the bar,
    // but on the menu band, so a band's lookup stays within its own tools. The toolbar holds four
    // tools counting the separator, which makes 3 its last valid position and 4 the first bad one.
    EXPECT_EQ(errorNumberOf([&] { bar.Bands(QStringLiteral("zToolbar1")); }), errElementNotFound);
    EXPECT_EQ(errorNumberOf([&] { toolbar.Tools(QStringLiteral("Uscita")); }), errElementNotFound);
    EXPECT_EQ(errorNumberOf([&] { toolbar.Tools(4); }), errSubscriptOutOfRange);
    EXPECT_EQ(errorNumberOf([&] { bar.Tools(-1); }), errSubscriptOutOfRange);
    EXPECT_EQ(bar.findTool(QStringLiteral("nothing")), nullptr);
    // By band and name, without raising.
    EXPECT_EQ(bar.findTool(QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria")), &toolbar.Tools(2));
    EXPECT_EQ(bar.findTool(QStringLiteral("zToolbarT"), QStringLiteral("Uscita")), nullptr);
    EXPECT_EQ(bar.findTool(QStringLiteral("zToolbar1"), QStringLiteral("Movimenti Tesoreria")), nullptr);
}

TEST(CommandBar, BandsAreQtWidgetsAndPopupEntriesOpenTheirBands)
{
    MainBar m;
    CommandBar &bar = m.bar;
    // qobject_cast gives null for a missing widget as well as for one of the wrong class, so the
    // single assertion below covers both and stops the test before a null pointer is used.
    auto *menuBar = qobject_cast<QMenuBar *>(bar.bandWidget(QStringLiteral("zPrincipale")));
    auto *toolBar = qobject_cast<QToolBar *>(bar.bandWidget(QStringLiteral("zToolbarT")));
    auto *statusBar = qobject_cast<QStatusBar *>(bar.bandWidget(QStringLiteral("zStatusBar")));
    auto *treasury = qobject_cast<QMenu *>(bar.bandWidget(QStringLiteral("Zavro Tesoreria")));
    ASSERT_TRUE(menuBar && toolBar && statusBar && treasury);

    // The menu-bar entry was defined before its band and still opens it; so does a nested one.
    Tool &entry = bar.Bands(QStringLiteral("zPrincipale")).Tools(QStringLiteral("Zavro Tesoreria"));
    // The entry is linked to the band that shares its name, while the text it shows is the
    // separate caption.
    EXPECT_EQ(entry.action()->menu(), treasury);
    EXPECT_EQ(entry.action()->text(), QStringLiteral("@/Zavro Tesoreria"));
    EXPECT_EQ(bar.Bands(QStringLiteral("Zavro Tesoreria")).Tools(0).action()->menu(),
              bar.bandWidget(QStringLiteral("Movimenti Bancari")));
    EXPECT_TRUE(menuBar->actions().contains(entry.action()));

    // A custom tool hosts the window's widget.
    auto *progress = new QProgressBar;
    bar.Bands(QStringLiteral("zPrincipale")).Tools(QStringLiteral("PB")).setCustom(progress);
    EXPECT_EQ(bar.Tools(QStringLiteral("PB")).Custom(), progress);
    EXPECT_TRUE(menuBar->cornerWidget()->isAncestorOf(progress));

    // A child widget counts as visible only while its ancestors are shown. Without this call the
    // isVisible() checks for false would pass for the wrong reason and the one for true would
    // fail.
    bar.show();
    Band &band = bar.Bands(QStringLiteral("zToolbarT"));
    band.setVisible(false);
    bar.RecalcLayout();
    EXPECT_FALSE(toolBar->isVisible());
    EXPECT_FALSE(band.Visible());
    // Showing the band again takes effect at once, with no second RecalcLayout().
    band.setVisible(true);
    EXPECT_TRUE(toolBar->isVisible());

    Tool &tool = band.Tools(QStringLiteral("Piano dei Conti"));
    // The tool's state is read back from different places: visibility from the action, the enabled
    // state from the button on the toolbar.
    tool.setVisible(false);
    EXPECT_FALSE(tool.action()->isVisible());
    tool.setEnabled(false);
    EXPECT_FALSE(tool.displayWidget()->isEnabled());
    QPixmap picture(16, 16);
    // A new QPixmap has undefined contents until it is filled.
    picture.fill(Qt::blue);
    tool.SetPicture(0, picture);
    EXPECT_FALSE(tool.action()->icon().isNull());

    // A status panel is drawn by a QToolButton, so its caption is checked as button text and its
    // visibility on the button itself.
    Tool &panel = bar.Bands(QStringLiteral("zStatusBar")).Tools(QStringLiteral("SB2"));
    panel.setCaption(QStringLiteral("[SRV] D: ADMIN"));
    EXPECT_EQ(qobject_cast<QToolButton *>(panel.displayWidget())->text(), QStringLiteral("[SRV] D: ADMIN"));
    panel.setVisible(false);
    EXPECT_FALSE(panel.displayWidget()->isVisible());
}

TEST(CommandBar, ClicksReachTheHandlerOnlyFromEnabledTools)
{
    MainBar m;
    CommandBar &bar = m.bar;
    bar.show();

    // The first of four routes to the same signal: a call by band and tool name, without touching
    // a widget.
    bar.click(QStringLiteral("zPrincipale"), QStringLiteral("Uscita"));
    // Real clicks: a toolbar button, a menu entry and a status panel.
    qobject_cast<QToolButton *>(bar.Bands(QStringLiteral("zToolbarT")).Tools(2).displayWidget())->click();
    bar.Bands(QStringLiteral("Movimenti Bancari")).Tools(0).action()->trigger();
    qobject_cast<QToolButton *>(bar.Bands(QStringLiteral("zStatusBar")).Tools(QStringLiteral("SB2")).displayWidget())
        ->click();
    // The list is in the order of the clicks, and each route adds exactly one entry. A route that
    // reported twice, say once for the button and once for its action, would break the comparison.
    EXPECT_EQ(m.clicked, (QStringList{"zPrincipale/Uscita", "zToolbarT/Movimenti Tesoreria",
                                      "Movimenti Bancari/Movimenti Tesoreria", "zStatusBar/SB2"}));

    // Emptied so that the check below sees nothing but what the disabled tools send.
    m.clicked.clear();
    Tool &exit = bar.Bands(QStringLiteral("zPrincipale")).Tools(QStringLiteral("Uscita"));
    exit.setEnabled(false);
    // Disabling has to hold on each route: the tool's own Click(), its QAction, and further down
    // the real button of a status panel.
    exit.Click();
    exit.action()->trigger();
    Tool &panel = bar.Bands(QStringLiteral("zStatusBar")).Tools(QStringLiteral("SB1"));
    panel.setEnabled(false);
    qobject_cast<QToolButton *>(panel.displayWidget())->click();
    EXPECT_TRUE(m.clicked.isEmpty());

    // Checked belongs to the program: a click leaves it as it was.
    Tool &check = bar.Bands(QStringLiteral("zToolbarT")).Tools(0);
    // Setting the state from code raises no click, since the list checked at the end holds just
    // the entry from the button. A checkable QAction would normally flip on that click, so the
    // tool has to keep the program's value on both itself and the action.
    check.setChecked(true);
    qobject_cast<QToolButton *>(check.displayWidget())->click();
    EXPECT_TRUE(check.Checked());
    EXPECT_TRUE(check.action()->isChecked());
    EXPECT_EQ(m.clicked, QStringList{"zToolbarT/Piano dei Conti"});
}

TEST(CommandBar, ComboToolsFillSelectAndReportTheUsersChoice)
{
    MainBar m;
    Tool &year = m.bar.Bands(QStringLiteral("zToolbarT")).Tools(QStringLiteral("Anno"));
    QList<Tool *> changes;
    QObject::connect(&m.bar, &CommandBar::ComboSelChange, [&](Tool *tool) { changes << tool; });

    // Entries are numbered from 0 in the order they are added, so "2025" is 0 and "2024" is 1.
    year.CBAddItem(QStringLiteral("2025"));
    year.CBAddItem(QStringLiteral("2024"));
    EXPECT_EQ(year.CBListCount(), 2);
    EXPECT_EQ(year.CBListIndex(), -1); // filling selects nothing
    year.setCBListIndex(1);
    EXPECT_EQ(year.Text(), QStringLiteral("2024"));
    // Index -1 clears the selection and is valid; with two entries the accepted range is -1 to 1,
    // so 2 raises.
    year.setCBListIndex(-1);
    EXPECT_EQ(year.Text(), QString());
    EXPECT_THROW(year.setCBListIndex(2), ControlError);
    EXPECT_EQ(changes.count(), 0); // the program's own selections raise nothing

    // chooseItem() acts as the user's choice: it selects the entry and raises ComboSelChange,
    // unlike setCBListIndex() above.
    year.chooseItem(0);
    auto *combo = qobject_cast<QComboBox *>(year.displayWidget());
    ASSERT_NE(combo, nullptr);
    // Emitting the signal by hand tests the link from the combo box to ComboSelChange. The second
    // change is counted, yet the index stays at 0 from chooseItem(), because the signal does not
    // alter the combo's current entry.
    emit combo->activated(1); // what the combo box sends when the user picks an entry
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1), &year);
    EXPECT_EQ(year.CBListIndex(), 0); // activated() alone does not move the combo in this test

    // A disabled combo reports no choice, so the count stays at 2.
    year.setEnabled(false);
    year.chooseItem(1);
    EXPECT_EQ(changes.count(), 2);

    // Entry 0 was selected before, so clearing has to reset the index along with the list.
    year.CBClear();
    EXPECT_EQ(year.CBListCount(), 0);
    EXPECT_EQ(year.CBListIndex(), -1);
}

TEST(CommandBar, MouseEnteringAToolIsReported)
{
    MainBar m;
    CommandBar &bar = m.bar;
    bar.show();
    QStringList entered;
    QObject::connect(&bar, &CommandBar::MouseEnter, [&](Tool *tool) { entered << tool->Name(); });

    // sendEvent() delivers at once and does not take ownership, so one event on the stack can
    // serve several widgets.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(bar.Bands(QStringLiteral("zToolbarT")).Tools(0).displayWidget(), &enter);
    QApplication::sendEvent(bar.Bands(QStringLiteral("zStatusBar")).Tools(QStringLiteral("SB1")).displayWidget(),
                            &enter);
    // The popup entry is reached through its QAction, whose hover() stands in for the pointer
    // resting on it.
    bar.Bands(QStringLiteral("Zavro Tesoreria")).Tools(QStringLiteral("Condizioni")).action()->hover();
    // A disabled tool reports no entry, which is why the second toolbar button is missing from the
    // expected list.
    bar.Bands(QStringLiteral("zToolbarT")).Tools(2).setEnabled(false);
    QApplication::sendEvent(bar.Bands(QStringLiteral("zToolbarT")).Tools(2).displayWidget(), &enter);

    EXPECT_EQ(entered, (QStringList{"Piano dei Conti", "SB1", "Condizioni"}));
}

TEST(CommandBar, AToolsStyleSetsWhatItsButtonShows)
{
    MainBar m;
    Tool &tool = m.bar.Bands(QStringLiteral("zToolbarT")).Tools(QStringLiteral("Piano dei Conti"));
    auto *button = qobject_cast<QToolButton *>(tool.displayWidget());
    ASSERT_NE(button, nullptr);
    // Read before the first change, since the loop overwrites this button's style. It stands for
    // the whole toolbar in the last check, which assumes that both buttons started with the same
    // style.
    const Qt::ToolButtonStyle barsOwn = button->toolButtonStyle();
    const std::pair<int, Qt::ToolButtonStyle> styles[] = {{ToolStyleText, Qt::ToolButtonTextOnly},
                                                          {ToolStyleIcon, Qt::ToolButtonIconOnly},
                                                          {ToolStyleIconText, Qt::ToolButtonTextBesideIcon}};
    for (const auto &[style, shown] : styles) {
        // The button must follow each change immediately; the streamed style value names the
        // failing case.
        tool.setStyle(style);
        EXPECT_EQ(tool.Style(), style);
        EXPECT_EQ(button->toolButtonStyle(), shown) << style;
    }
    // the other tools keep the bar's own
    EXPECT_EQ(qobject_cast<QToolButton *>(m.bar.Bands(QStringLiteral("zToolbarT")).Tools(2).displayWidget())
                  ->toolButtonStyle(),
              barsOwn);
}
