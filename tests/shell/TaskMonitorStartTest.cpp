// The task monitor at start-up: with the company's option on, logging in opens it docked at
// the bottom right of the main window; leaving the program closes it without its questions.
#include "ShellFixture.h"

#include "core/GlobalConnections.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/OutsideLinks.h"
#include "core/windows/TaskMonitorPlacement.h"
#include "core/windows/WindowFrame.h"
#include "platform/ui/TestPrompt.h"
#include "platform/ui/Twips.h"
#include "shell/Login.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace
{

class TaskMonitorStartTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setPassword(QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo"));
    }
    PrincTesor *start(int option)
    {
        run(anni(), QStringLiteral("UPDATE tbConf1 SET TTASKS = ?"), {option});
        GConnections().ConnDizion.reset();
        GConnections().ConnDitte.reset();
        resetGlobals();
        GSession().DataLavoro = QStringLiteral("150626");
        LoginScript script(
            [](Login &login) { typeLogin(login, QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo")); });
        Main();
        EXPECT_TRUE(script.ran());
        QApplication::processEvents();
        return qobject_cast<PrincTesor *>(GWindows().Finestre.item(QStringLiteral("Zero")));
    }
};

TEST_F(TaskMonitorStartTest, LoggingInWithTheOptionOpensTheMonitorDockedAndTheExitClosesItQuietly)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start(2);
    ASSERT_TRUE(main);
    QWidget *monitor = findTaskMonitor(main->mdiArea());
    ASSERT_TRUE(monitor);
    EXPECT_EQ(openTaskMonitorProgram(), 4);
    EXPECT_TRUE(monitor->isVisible());
    // where the placement rule puts it (the monitor may be widened while it has the focus)
    QWidget *frame = windowFrame(monitor);
    const QSize client = main->mdiArea()->viewport()->size();
    EXPECT_EQ(frame->height(), ui::twipsToPixels(4000));
    EXPECT_EQ(frame->y(), ui::twipsToPixels(ui::pixelsToTwips(client.height()) - 4000 - 600));
    EXPECT_EQ(frame->x() + frame->width(), ui::twipsToPixels(ui::pixelsToTwips(client.width()) - 200));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    // the exit's question, and the monitor goes with the main window, without its own
    const QString question = DizionMsg(129); // read before the unload closes the catalogue
    prompt.answer(ui::vbOK);
    EXPECT_EQ(UscitaProgramma(QString()), -1);
    EXPECT_TRUE(monitor->isVisible());
    main->close();
    QApplication::processEvents();
    EXPECT_EQ(prompt.texts(), QStringList{question});
    EXPECT_EQ(findTaskMonitor(main->mdiArea()), nullptr);
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("ZeroZero")));
}

TEST_F(TaskMonitorStartTest, WithoutTheOptionNoMonitor)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start(0);
    ASSERT_TRUE(main);
    EXPECT_EQ(findTaskMonitor(main->mdiArea()), nullptr);
    EXPECT_EQ(openTaskMonitorProgram(), -1);
}

} // namespace
