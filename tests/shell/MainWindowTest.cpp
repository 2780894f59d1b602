// The main window: its command bar, its saved place and its close question.
#include "ShellFixture.h"

#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "platform/ui/TestPrompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QProgressBar>
#include <QSettings>

namespace
{

// Checks the main window from its construction to its unload: the tools of its command bar, the
// place it restores and saves, the question asked before it closes, and the callback that ends the
// program. The tests build PrincTesor themselves and drive it through command bar clicks, close()
// or a direct QueryUnload, with a TestPrompt answering the boxes. A complete unload closes the
// message catalogue that SetUp opened, so a test that goes on to another window has to call
// DizionAC(1) again first.
class MainWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(DizionAC(1), 0);
    }
    // Reads the stored value through a QSettings of its own, not from the window, so it shows what
    // was really saved. A key that does not exist gives an empty string.
    static QString saved(const char *key)
    {
        return QSettings(QStringLiteral("VORADOV"), QStringLiteral("VORADOV"))
            .value(QStringLiteral("Settings/") + QLatin1String(key))
            .toString();
    }
};

TEST_F(MainWindowTest, CommandBarAsDefined)
{
    PrincTesor main;
    ui::CommandBar &bar = *main.ActiveBarPrc;
    // Separators are written as "|", so a comparison covers the grouping of the tools as well as
    // their names and order.
    auto names = [&](const char *band) {
        QStringList list;
        for (ui::Tool *t : bar.Bands(QString::fromUtf8(band)).tools())
            list << (t->ControlType() == ui::SeparatorTool ? QStringLiteral("|") : t->Name());
        return list;
    };
    EXPECT_EQ(names("zPrincipale"),
              (QStringList{QStringLiteral("Zavro Tesoreria"), QStringLiteral("Zavro Contabilità Analitica"),
                           QStringLiteral("Impostazioni"), QStringLiteral("Uscita"), QStringLiteral("?"),
                           QStringLiteral("PB")}));
    EXPECT_EQ(
        names("zToolbarC"),
        (QStringList{QStringLiteral("Contabile"), QStringLiteral("Analitico (Spese e Ricavi)"), QStringLiteral("|"),
                     QStringLiteral("Causali Analitiche"), QStringLiteral("Centri di Costo/Ricavo"),
                     QStringLiteral("|"), QStringLiteral("Movimenti Analitici"), QStringLiteral("Commesse"),
                     QStringLiteral("|"), QStringLiteral("Budget Analitici"), QStringLiteral("|"),
                     QStringLiteral("Mov.ti Bilanci"), QStringLiteral("Mov.ti Budget")}));
    EXPECT_EQ(bar.Bands(QStringLiteral("zToolbarT")).Tools(6).Name(), QStringLiteral("Movimenti Tesoreria"));
    EXPECT_EQ(bar.Bands(QStringLiteral("zToolbarT")).Tools(6).Tag(), QStringLiteral("Bank--0"));
    EXPECT_EQ(bar.Bands(QStringLiteral("zToolbarT")).Tools(6).ToolTipText(), QStringLiteral("Movimenti"));
    // Tools are looked up by name, and the caption the user sees may differ: Mov.ti Budget is
    // shown as Budget.
    EXPECT_EQ(bar.Bands(QStringLiteral("zToolbarC")).Tools(QStringLiteral("Mov.ti Budget")).Caption(),
              QStringLiteral("Budget"));
    EXPECT_EQ(bar.Bands(QStringLiteral("zPrincipale")).Tools(0).Caption(), QStringLiteral("@/Zavro Tesoreria"));
    EXPECT_EQ(bar.Bands(QStringLiteral("Analisi1")).Tools(QStringLiteral("Mov.ti Bilanci")).Caption(),
              QStringLiteral("Bilanci"));
    EXPECT_FALSE(
        bar.Bands(QStringLiteral("Movimenti Bancari")).Tools(QStringLiteral("Creazione Portafoglio")).Enabled());
    EXPECT_EQ(bar.Bands(QStringLiteral("zStatusBar")).Tools(QStringLiteral("SB4")).ToolTipText(),
              QStringLiteral("Data di login"));
    EXPECT_EQ(bar.Bands(QStringLiteral("zPrincipale")).Tools(QStringLiteral("PB")).Custom(), main.ProgressBar1);
    EXPECT_FALSE(main.Check1->isChecked());
    EXPECT_EQ(main.windowTitle().left(10), QStringLiteral("@/ZAVRO XJ"));
}

TEST_F(MainWindowTest, PlaceIsRestoredAndSavedButNotWhileMinimised)
{
    {
        PrincTesor first; // no settings yet: at 1000, 1000 twips, large enough for its command bar
        EXPECT_EQ(first.pos(), ui::twipsToPixels(1000, 1000));
        EXPECT_GT(first.width(), ui::twipsToPixelsSize(6500, 6500).width());
        first.show();
        first.setGeometry(QRect(QPoint(40, 60), QSize(800, 600)));
        // setGeometry places the area inside the frame, while pos() counts from the frame's
        // corner; the move makes that corner 40, 60 whatever the frame's width.
        first.move(40, 60);
        ui::TestPrompt prompt; // closed by the program: no question
        EXPECT_TRUE(first.close());
        EXPECT_TRUE(prompt.log().isEmpty());
    }
    // The settings hold twips, 15 to a pixel here: 40 pixels are stored as 600 and a width of 800
    // as 12000.
    EXPECT_EQ(saved("MainLeft"), QString::number(40 * 15));
    EXPECT_EQ(saved("MainWidth"), QString::number(800 * 15));
    EXPECT_FALSE(GLocale().DizionAperto); // the unload closes the catalogue

    ASSERT_EQ(DizionAC(1), 0);
    {
        PrincTesor second;
        EXPECT_EQ(second.pos(), QPoint(40, 60));
        EXPECT_EQ(second.size(), QSize(800, 600));
        second.show();
        second.showMinimized();
        // Were the place saved while minimised, MainLeft would become 0; it has to remain 600.
        second.move(0, 0);
        second.close();
    }
    EXPECT_EQ(saved("MainLeft"), QString::number(40 * 15)); // unchanged
}

TEST_F(MainWindowTest, QuestionOnlyWhenTheUserCloses)
{
    PrincTesor main;
    ui::TestPrompt prompt;
    int cancel = 0;
    prompt.answer(ui::vbCancel);
    // QueryUnload answers through its first argument: 1 holds the window open, 0 lets the unload
    // go on.
    main.QueryUnload(cancel, PrincTesor::vbFormControlMenu);
    EXPECT_EQ(cancel, 1);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(129));
    EXPECT_EQ(prompt.log()[0].buttons, ui::vbOKCancel | ui::vbQuestion);
    EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));

    // Set back by hand, so that the 0 checked below shows that OK does not raise it again.
    cancel = 0;
    prompt.answer(ui::vbOK);
    main.QueryUnload(cancel, PrincTesor::vbFormControlMenu);
    EXPECT_EQ(cancel, 0);
    // A close that comes from the program asks nothing: the log stays at the two boxes of the
    // calls before.
    main.QueryUnload(cancel, PrincTesor::vbFormCode);
    EXPECT_EQ(prompt.log().size(), 2);
}

TEST_F(MainWindowTest, UscitaAsksOnceAndAnEndedMaintenanceStopsTheUnload)
{
    PrincTesor main;
    main.show();
    ui::TestPrompt prompt;
    prompt.answer(ui::vbCancel);
    main.ActiveBarPrc->click(QStringLiteral("zPrincipale"), QStringLiteral("Uscita"));
    EXPECT_TRUE(main.isVisible());
    prompt.answer(ui::vbOK);
    main.ActiveBarPrc->click(QStringLiteral("zPrincipale"), QStringLiteral("Uscita"));
    EXPECT_FALSE(main.isVisible());
    // Two clicks, two boxes: the close that follows the confirmed question does not ask a second
    // time.
    EXPECT_EQ(prompt.log().size(), 2);
    EXPECT_FALSE(GLocale().DizionAperto);

    ASSERT_EQ(DizionAC(1), 0);
    PrincTesor ended;
    ended.show();
    ended.setTag(QStringLiteral("END"));
    ended.close();
    EXPECT_TRUE(GLocale().DizionAperto); // the maintenance run's end: the frame stops after saving
    EXPECT_FALSE(saved("MainWidth").isEmpty());
}

// A maintenance run leaves the main window's `Tag` "END": the unload skips its last steps,
// and the program still ends with it.
TEST_F(MainWindowTest, TheProgramEndsWhenTheMainWindowUnloadsAlsoAfterAMaintenanceRun)
{
    for (const char *tag : {"", "END"}) {
        SCOPED_TRACE(tag);
        // The pass with the empty tag ends in a full unload, which closes the catalogue, so it is
        // opened again for the next window.
        ASSERT_EQ(DizionAC(1), 0);
        PrincTesor main;
        main.show();
        main.setTag(QString::fromLatin1(tag));
        int ended = 0;
        endWithMainWindow(&main, [&ended] { ++ended; });
        QCoreApplication::processEvents();
        EXPECT_EQ(ended, 0);
        main.close();
        // Events are processed before each count, so a callback that arrives through the event
        // loop is seen as well.
        QCoreApplication::processEvents();
        EXPECT_EQ(ended, 1);
    }
}

} // namespace
