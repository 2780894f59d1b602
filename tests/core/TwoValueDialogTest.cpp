// The two-value dialog in its modes: a number range (the "to" box follows the "from" box,
// a reversed range is refused and emptied), a period (a reversed one refused), two numbers
// that must not be zero, measures whose two zero values leave as cancelled, and the value
// of the article's two-way table for two measures.

#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/windows/frmSeekX1.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/InstallationFixture.h"
#include "support/StandInMainWindow.h"

#include "core/DataAccess.h"

#include <QLabel>

namespace
{

class TwoValueDialogTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay(QString());
        if (HasFatalFailure())
            return;
        // the toolbar pictures come from the main window's image lists; a box no test
        // expects fails the test instead of waiting for a user
        main = std::make_unique<StandInMainWindow>();
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
        unexpectedBoxes = std::make_unique<ui::TestPrompt>();
        dialog = std::make_unique<frmSeekX1>();
        dialog->show();
    }
    void TearDown() override
    {
        dialog.reset();
        unexpectedBoxes.reset();
        GWindows().Finestre.clear();
        main.reset();
        InstallationTest::TearDown();
    }
    void setUpMode(const char *mode, const QString &mask)
    {
        dialog->vrf->setText(QString::fromUtf8(mode));
        dialog->MaskEdBox1->setMask(mask);
        dialog->MaskEdBox2->setMask(mask);
    }
    std::unique_ptr<StandInMainWindow> main;
    std::unique_ptr<ui::TestPrompt> unexpectedBoxes;
    std::unique_ptr<frmSeekX1> dialog;
};

TEST_F(TwoValueDialogTest, ANumberRangeFollowsTheFromBoxAndRefusesAReversedRange)
{
    setUpMode("2", QStringLiteral("######"));
    dialog->MaskEdBox1->setText(QStringLiteral("120"));
    dialog->MaskEdBox_LostFocus(dialog->MaskEdBox1);
    EXPECT_EQ(dialog->MaskEdBox2->ClipText().trimmed(), QStringLiteral("120"));

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    dialog->MaskEdBox2->setText(QStringLiteral("100"));
    dialog->Conferma();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(269)});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->MaskEdBox1->ClipText().trimmed().isEmpty());
    EXPECT_TRUE(dialog->MaskEdBox2->ClipText().trimmed().isEmpty());

    // an empty range is zero: message 99, the dialog stays
    prompt.answer(ui::vbOK);
    dialog->Conferma();
    EXPECT_EQ(prompt.texts().last(), DizionMsg(99));
    EXPECT_TRUE(dialog->isVisible());

    dialog->MaskEdBox1->setText(QStringLiteral("100"));
    dialog->MaskEdBox2->setText(QStringLiteral("120"));
    dialog->Conferma();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->MaskEdBox2->ClipText().trimmed(), QStringLiteral("120"));
}

TEST_F(TwoValueDialogTest, APeriodMustNotEndBeforeItBegins)
{
    setUpMode("10", QStringLiteral("##-##-##"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    dialog->MaskEdBox1->setText(QStringLiteral("311224"));
    dialog->MaskEdBox2->setText(QStringLiteral("010124"));
    dialog->Conferma();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(268)});
    EXPECT_TRUE(dialog->isVisible());
    dialog->MaskEdBox2->setText(QStringLiteral("310125"));
    dialog->Conferma();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(TwoValueDialogTest, ZeroValuesByMode)
{
    struct Case {
        const char *mode;
        const char *first;
        const char *second;
        bool message99;
        bool staysOpen;
        bool emptied;
    };
    const Case cases[] = {
        {"99", "3", "0", true, true, false},    // two numbers: both required
        {"100", "0", "0", false, false, true},  // measures: two zeros leave as cancelled
        {"100", "2", "0", false, true, false},  // one zero stays silently
        {"100", "2", "3", false, false, false}, // two measures confirm
        // measures in the user's writing: "0,5" is one half, not zero
        {"100", "0,5", "2", false, false, false},
        {"100", "0,5", "0,5", false, false, false},
        {"100", "0,5", "0", false, true, false},
    };
    for (const Case &c : cases) {
        setUpMode(c.mode, QString());
        dialog->show();
        dialog->MaskEdBox1->setText(QString::fromUtf8(c.first));
        dialog->MaskEdBox2->setText(QString::fromUtf8(c.second));
        ui::TestPrompt prompt;
        if (c.message99)
            prompt.answer(ui::vbOK);
        dialog->Conferma();
        EXPECT_EQ(prompt.texts().contains(DizionMsg(99)), c.message99) << c.mode << " " << c.first;
        EXPECT_EQ(dialog->isVisible(), c.staysOpen) << c.mode << " " << c.first << " " << c.second;
        EXPECT_EQ(dialog->MaskEdBox1->Text().isEmpty(), c.emptied) << c.mode << " " << c.first;
    }
}

TEST_F(TwoValueDialogTest, ExitEmptiesBothBoxes)
{
    setUpMode("99", QStringLiteral("######"));
    dialog->MaskEdBox1->setText(QStringLiteral("2"));
    dialog->MaskEdBox2->setText(QStringLiteral("3"));
    dialog->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Uscita"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->MaskEdBox1->ClipText().trimmed().isEmpty());
    EXPECT_TRUE(dialog->MaskEdBox2->ClipText().trimmed().isEmpty());
}

TEST_F(TwoValueDialogTest, TheTwoWayTableGivesTheCellOfTheFirstRowAndColumnAtLeastTheMeasures)
{
    // the demonstration company's data sheet of its made-to-measure panel: heights 1000, 2000
    // and 3000 by widths 1000 to 4000
    GOptions().NoFatMlt = 5;
    setUpMode("100", QString());
    struct Case {
        const char *first;
        const char *second;
        const char *shown; // empty: no value
    };
    // the measures are read as the user writes them: "1000,5" passes the row of 1000
    for (const Case c :
         {Case{"1500", "800", "[2000  x 1000] -> 57,00"}, Case{"900", "3000", "[1000  x 3000] -> 85,50"},
          Case{"3500", "800", ""}, Case{"900", "4001", ""}, Case{"1000,5", "800", "[2000  x 1000] -> 57,00"}}) {
        dialog->MaskEdBox1->setText(QString::fromUtf8(c.first));
        dialog->MaskEdBox2->setText(QString::fromUtf8(c.second));
        dialog->ElabMis1Mis2();
        EXPECT_EQ(dialog->Mis1Mis2->text(), QString::fromUtf8(c.shown)) << c.first << " x " << c.second;
        EXPECT_EQ(dialog->Mis1Mis2->isVisibleTo(dialog.get()), *c.shown != 0) << c.first << " x " << c.second;
    }
    EXPECT_TRUE(dialog->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("DB")).Enabled());
}

} // namespace
