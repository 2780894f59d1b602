// Tool and control pictures (ActBarIco), year lists (ActBarAnn) and the switching off of
// the main window (OFFSw).

#include "core/windows/ToolbarPictures.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/ScreenFixture.h"
#include "platform/ui/TestPrompt.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace
{

// QImage equality compares the pixel format and the size as well as the pixels, so both overloads
// convert to ARGB32 before a comparison. Without that, two equal pictures kept in different
// formats would count as different. This overload asks the icon for 32 by 32, while the pixmap
// overload keeps the size it is given.
QImage imageOf(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}
QImage imageOf(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Entries are numbered from 0 in the order given and the rest of the list stays as constructed.
// Nothing checks the count, so a caller must not pass more entries than an IconList holds.
IconList icons(std::initializer_list<QString> entries)
{
    IconList list;
    int i = 0;
    for (const QString &e : entries)
        list[i++] = e;
    return list;
}

} // namespace

class ToolbarPicturesTest : public ScreenTest
{
protected:
    // A work window's toolbar: band "Principale" with a few tools, and one tool of the bar
    // that no band shows.
    ui::CommandBar bar;
    // The base fixture is set up before the bar is filled. "Note" goes on a second band and
    // "Nascosto" on no band, so a test can tell whether a tool was reached through the default
    // band, a named band or the bar itself.
    void SetUp() override
    {
        ScreenTest::SetUp();
        ui::Band &band = bar.addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
        for (const char *name : {"Crea", "Stampa", "Uscita", "BI", "Allarme"})
            band.addTool(QLatin1String(name));
        bar.addBand(QStringLiteral("Altro"), ui::BandType::Toolbar).addTool(QStringLiteral("Note"));
        bar.addTool(QStringLiteral("Nascosto"));
    }
    // Gives the expected picture, read from the main window's own image list rather than from a
    // file, so the tests check which list and key were chosen and not what the picture looks like.
    QImage picture(int list, const QString &key)
    {
        return imageOf(main->imageLists().bySelector(list)->ListImages(key).Picture);
    }
    QImage tool(const QString &name) { return imageOf(bar.Tools(name).Picture()); }
};

// Each case gives one "tool,key" pair and compares the tool's picture afterwards with the one
// under that key in the expected list. For this function -1 means success and 0 means failure.
TEST_F(ToolbarPicturesTest, SelectorsChooseTheListAndWhatIsSet)
{
    ui::TestPrompt prompt;
    // Band tools from the list of selectors 0 to 6.
    struct BandCase {
        short selector;
        QString pair;
        int list;
    };
    // Selectors 0 to 6 name the list directly. With 9 the first digit of the entry names it:
    // "3BI,Dashboard" takes Dashboard from list 3 for the tool BI. With 103 the list is 3 again,
    // but the tool is looked up among the bar's own tools.
    const BandCase bandCases[] = {
        {0, QStringLiteral("Stampa,Print"), 0},     {1, QStringLiteral("Crea,New"), 1},
        {2, QStringLiteral("Crea,Barcode"), 2},     {3, QStringLiteral("BI,BI"), 3},
        {4, QStringLiteral("Uscita,Zavro XJ"), 4},  {6, QStringLiteral("Allarme,Tickets_New"), 6},
        {9, QStringLiteral("3BI,Dashboard"), 3},    {9, QStringLiteral("0Stampa,Preview"), 0},
        {103, QStringLiteral("Nascosto,Gantt"), 3}, // the bar's own tools
    };
    for (const BandCase &c : bandCases) {
        SCOPED_TRACE(c.pair.toStdString());
        // The list must be a named variable because the call changes it: selector 9 rewrites entry
        // 0, which is checked below.
        IconList list = icons({c.pair});
        ASSERT_EQ(ActBarIco(&bar, QString(), list, c.selector), -1);
        const QString pair = c.selector == 9 ? c.pair.mid(1) : c.pair;
        EXPECT_EQ(list[0], pair); // selector 9 takes the digit off entry 0
        // The part before the comma is the tool and the part after it the picture's key, so
        // "Stampa,Print" compares Stampa with the picture Print.
        const QString toolName = pair.section(u',', 0, 0);
        EXPECT_EQ(tool(toolName), picture(c.list, pair.section(u',', 1)));
    }
    // A named band.
    IconList other = icons({QStringLiteral("Note,Legend")});
    // "Note" is not on "Principale", so this only succeeds if the band named in the second
    // argument is searched.
    EXPECT_EQ(ActBarIco(&bar, QStringLiteral("Altro"), other, 0), -1);
    EXPECT_EQ(tool(QStringLiteral("Note")), picture(0, QStringLiteral("Legend")));

    // Control pictures: a picture box, a button, a grid's current cell.
    QLabel light;
    // A picture box has no tools to name, so the entry is the key alone, without a comma.
    IconList sl = icons({QStringLiteral("SLRed")});
    EXPECT_EQ(ActBarIco(&light, QString(), sl, 5), -1);
    EXPECT_EQ(imageOf(light.pixmap()), picture(5, QStringLiteral("SLRed")));
    QPushButton button;
    IconList customer = icons({QStringLiteral("Customer,Customer")});
    // For buttons the selectors 12 and 10 lead to lists 2 and 0, and 15 below leads to list 5 for
    // a grid.
    EXPECT_EQ(ActBarIco(&button, QString(), customer, 12), -1);
    EXPECT_EQ(imageOf(button.icon()), picture(2, QStringLiteral("Customer")));
    IconList legend = icons({QStringLiteral("Legend,Legend")});
    EXPECT_EQ(ActBarIco(&button, QString(), legend, 10), -1);
    EXPECT_EQ(imageOf(button.icon()), picture(0, QStringLiteral("Legend")));
    QTableWidget grid(3, 2);
    // A new QTableWidget has no items, so the call has to create one in the current cell, row 1
    // and column 0. The ASSERT further down keeps a missing item from being dereferenced.
    grid.setCurrentCell(1, 0);
    IconList flag = icons({QStringLiteral("Flag_Red")});
    EXPECT_EQ(ActBarIco(&grid, QString(), flag, 15), -1);
    ASSERT_TRUE(grid.item(1, 0));
    EXPECT_EQ(imageOf(grid.item(1, 0)->icon()), picture(5, QStringLiteral("Flag_Red")));
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(ToolbarPicturesTest, EntriesOneToNineAreEmptiedAndEntryZeroKept)
{
    ui::TestPrompt prompt;
    // The shared list of the windows.
    GWindows().IconeTool = icons({QStringLiteral("Stampa,Print")});
    EXPECT_EQ(ActBarIco(&bar, QString(), GWindows().IconeTool, 0), -1);
    // The shared list comes back unchanged, so its single entry can serve the next call too.
    EXPECT_EQ(GWindows().IconeTool, icons({QStringLiteral("Stampa,Print")}));

    IconList three = icons({QStringLiteral("Crea,Run"), QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")});
    EXPECT_EQ(ActBarIco(&bar, QString(), three, 0), -1);
    // All three entries were applied, as the picture of Uscita shows, but only entry 0 is left in
    // the list; entries 1 and 2 come back empty.
    EXPECT_EQ(three, icons({QStringLiteral("Crea,Run")}));
    EXPECT_EQ(tool(QStringLiteral("Uscita")), picture(0, QStringLiteral("Exit")));
    // The list ends at the first empty entry.
    IconList gap = icons({QStringLiteral("Crea,Help"), QString(), QStringLiteral("Uscita,Print")});
    EXPECT_EQ(ActBarIco(&bar, QString(), gap, 0), -1);
    // Entry 1 is empty, so entry 2 is neither applied nor emptied. Uscita therefore still has the
    // Exit picture from the call before, not Print.
    EXPECT_EQ(gap[2], QStringLiteral("Uscita,Print"));
    EXPECT_EQ(tool(QStringLiteral("Uscita")), picture(0, QStringLiteral("Exit")));
}

TEST_F(ToolbarPicturesTest, StopsAtTheFirstBadKeyOrTool)
{
    struct Case {
        IconList list;
        short selector;
        QString section;
    };
    // In the first two cases entry 0 is good and entry 1 fails; with selector 7 entry 0 fails
    // already. The expected section text carries the selector in brackets.
    const Case cases[] = {
        // a key the list lacks ("New" is in IL_DOC, not IL_STAT)
        {icons({QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,New"), QStringLiteral("Crea,Run")}), 0,
         QStringLiteral("Sect. ActBarIco() [0]")},
        // a tool the band lacks
        {icons({QStringLiteral("Stampa,Print"), QStringLiteral("Manca,Exit"), QStringLiteral("Crea,Run")}), 0,
         QStringLiteral("Sect. ActBarIco() [0]")},
        // selectors that name no list fail at the first lookup
        {icons({QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit"), QStringLiteral("Crea,Run")}), 7,
         QStringLiteral("Sect. ActBarIco() [7]")},
    };
    for (const Case &c : cases) {
        ui::TestPrompt prompt;
        // Every case gets a new bar, because a picture set by an earlier case would hide that a
        // tool was not reached.
        ui::CommandBar fresh;
        ui::Band &band = fresh.addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
        for (const char *name : {"Crea", "Stampa", "Uscita"})
            band.addTool(QLatin1String(name));
        // The call empties entries in place, so it works on a copy and the case keeps the original
        // for comparison.
        IconList list = c.list;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(ActBarIco(&fresh, QString(), list, c.selector), 0);
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.endsWith(c.section)) << prompt.log()[0].text.toStdString();
        EXPECT_TRUE(fresh.Tools(QStringLiteral("Crea")).Picture().isNull()); // not reached
        EXPECT_EQ(list[2], c.list[2]);
        EXPECT_EQ(list[1], c.list[1]); // the bad entry is not used up
        // Stampa is entry 0, so it has its picture when the failure comes at entry 1. With
        // selector 7 nothing was set before the failure, and it has none.
        EXPECT_EQ(fresh.Tools(QStringLiteral("Stampa")).Picture().isNull(), c.selector == 7);
    }
}

TEST_F(ToolbarPicturesTest, WithoutTheMainWindowNothingIsSet)
{
    // The main window is reached through this global list of windows, so emptying it makes the
    // image lists unreachable. The call then returns 0 and the tool stays without a picture.
    GWindows().Finestre.clear();
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    IconList list = icons({QStringLiteral("Stampa,Print")});
    EXPECT_EQ(ActBarIco(&bar, QString(), list, 0), 0);
    EXPECT_TRUE(bar.Tools(QStringLiteral("Stampa")).Picture().isNull());
}

TEST_F(ToolbarPicturesTest, YearListsSelectTheWorkingYear)
{
    ui::TestPrompt prompt;
    // The working date is written as day, month and two-digit year: "150325" stands for 2025,
    // which is index 1 of the years below.
    GSession().DataLavoro = QStringLiteral("150325");
    // Only three of the ten places are filled. The others are empty strings and must not become
    // list entries, hence the counts of 3.
    const std::array<QString, 10> years = {QStringLiteral("2026"), QStringLiteral("2025"), QStringLiteral("2024")};
    ui::Tool &anno = bar.Bands(QStringLiteral("Principale")).addTool(QStringLiteral("Anno"), ui::ComboBoxTool);
    // Success is 0 here and failure -1, unlike ActBarIco, where -1 is success and 0 failure.
    EXPECT_EQ(ActBarAnn(&bar, QStringLiteral("Principale"), QStringLiteral("Anno"), years), 0);
    ASSERT_EQ(anno.CBListCount(), 3);
    EXPECT_EQ(anno.CBList(2), QStringLiteral("2024"));
    EXPECT_EQ(anno.CBListIndex(), 1);

    QComboBox combo;
    EXPECT_EQ(ActBarAnn(&combo, QString(), QString(), years), 0);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 1);

    // A working year that is not among the years selects nothing.
    GSession().DataLavoro = QStringLiteral("010130");
    QListWidget list;
    // The working year is now 2030. The years are still filled in, but a current row of -1 is Qt's
    // way of saying that no row is selected.
    EXPECT_EQ(ActBarAnn(&list, QString(), QString(), years), 0);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.currentRow(), -1);

    // No years: nothing is done.
    QComboBox untouched;
    EXPECT_EQ(ActBarAnn(&untouched, QString(), QString(), {}), 0);
    EXPECT_EQ(untouched.count(), 0);

    // A tool the band lacks.
    prompt.answer(ui::vbOK);
    EXPECT_EQ(ActBarAnn(&bar, QStringLiteral("Principale"), QStringLiteral("Manca"), years), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. ActBarAnn()")));
}

TEST_F(ToolbarPicturesTest, OffSwitchLeavesOnlyTheExit)
{
    ui::CommandBar &prc = *main->commandBar();
    ui::Band &menu = prc.addBand(QStringLiteral("zPrincipale"), ui::BandType::MenuBar);
    for (const char *name : {"Zavro Tesoreria", "Impostazioni", "Uscita", "?"})
        menu.addTool(QLatin1String(name));
    ui::Band &t = prc.addBand(QStringLiteral("zToolbarT"), ui::BandType::Toolbar);
    ui::Band &c = prc.addBand(QStringLiteral("zToolbarC"), ui::BandType::Toolbar);

    ui::TestPrompt prompt;
    OFFSw(QStringLiteral("END"), QStringLiteral("@/ZAVRO XJ"));
    EXPECT_TRUE(prompt.log().isEmpty());
    // "Uscita" has to stay enabled, since it is the way out once the other menu tools are switched
    // off.
    for (ui::Tool *tool : menu.tools())
        EXPECT_EQ(tool->Enabled(), tool->Name() == QLatin1String("Uscita")) << tool->Name().toStdString();
    EXPECT_FALSE(t.Visible());
    EXPECT_FALSE(c.Visible());
    EXPECT_EQ(main->Tag(), QStringLiteral("END"));

    // Another caller hides "zToolbar1", which this main window lacks: the box comes and the
    // main window's Tag stays.
    main->setTag(QString());
    prompt.answer(ui::vbOK);
    OFFSw(QStringLiteral("END"), QStringLiteral("frmAltro"));
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. OFFSw()")));
    // The failed lookup ends the call before the Tag is written, so the Tag keeps the empty text
    // it was given above.
    EXPECT_EQ(main->Tag(), QString());
}
