// The rights check of the main window's commands.
#include "ShellFixture.h"

#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/ui/TestPrompt.h"
#include "shell/MainWindowOpeners.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"

namespace
{

class RightsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(DizionAC(1), 0);
        run(ditte(), QStringLiteral(
                         "INSERT INTO tbUtenti (NOMINATIVO, SW, C1, C2, C3, C4) VALUES ('ROSSI', 3, -1, 0, 1, NULL)"));
        // the same name in another program of the family has every right: it must not count
        run(ditte(), QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, SW, C2) VALUES ('ROSSI', 1, -1)"));
    }
};

TEST_F(RightsTest, AreasOfTheUsersRow)
{
    struct Case {
        QString user;
        int area;
        bool allowed;
        int message; // 0: none
    };
    const Case cases[] = {
        {QStringLiteral("ROSSI"), 1, true, 0},    {QStringLiteral("ROSSI"), 2, false, 140},
        {QStringLiteral("ROSSI"), 3, true, 0},    {QStringLiteral("ROSSI"), 4, true, 0}, // null allows
        {QStringLiteral("VERDI"), 1, false, 149}, // not (or no longer) a user of this program
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user.toStdString() + " area " + std::to_string(c.area));
        GSession().Utente = c.user.leftJustified(15);
        ui::TestPrompt prompt;
        if (c.message)
            prompt.answer(ui::vbOK);
        EXPECT_EQ(VerifAbilUt(c.area), c.allowed);
        EXPECT_EQ(prompt.texts(), c.message ? QStringList{DizionMsg(c.message)} : QStringList());
        if (c.message) {
            EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
        }
    }
}

TEST_F(RightsTest, AdminAndServicePassWithoutReadingAndOthersFailClosed)
{
    // The users' database cannot be read: ADMIN and SERVICE still pass, anyone else is refused.
    run(ditte(), QStringLiteral("DROP TABLE tbUtenti"));
    ui::TestPrompt prompt;
    for (const char *user : {"ADMIN", "SERVICE"}) {
        GSession().Utente = QString::fromLatin1(user).leftJustified(15);
        EXPECT_TRUE(VerifAbilUt(2));
    }
    EXPECT_TRUE(prompt.log().isEmpty());
    GSession().Utente = QStringLiteral("ROSSI").leftJustified(15);
    prompt.answer(ui::vbOK); // the data layer says why
    EXPECT_FALSE(VerifAbilUt(1));
    EXPECT_EQ(prompt.log().size(), 1);
}

TEST_F(RightsTest, BandDependentRightsAreCheckedWithoutTheMainWindow)
{
    // With no main window, or one of another program, the visible band cannot be told: every
    // area of what the command opens is checked, never none.
    GSession().Utente = QStringLiteral("ROSSI").leftJustified(15);
    const QList<int> neither = {AreaTreasuryMovements, AreaTreasurySettings};
    EXPECT_EQ(bandDependentAreas(AreaAnalyticMovements, AreaTreasuryMovements, neither), neither);
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(rightsGranted(bandDependentAreas(AreaAnalyticMovements, AreaTreasuryMovements, neither)));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(140)});

    PrincTesor *main = registerMainWindow();
    main->setWindowTitle(QStringLiteral("Another program"));
    EXPECT_EQ(bandDependentAreas(AreaAnalyticMovements, AreaTreasuryMovements, neither), neither);
}

} // namespace
