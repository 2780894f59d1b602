// The main window's exit as a user meets it, in the program's own event loop: the
// information box closes with Escape; an exit the user cancels, or that a window keeping its
// work refuses, leaves the main window answering its commands, with its task monitor; a
// confirmed exit ends the program.
#include "DispatchFixture.h"

#include "core/GlobalOptions.h"
#include "core/windows/TaskMonitorPlacement.h"
#include "core/windows/WindowFrame.h"
#include "platform/ui/TestPrompt.h"
#include "shell/Login.h"
#include "shell/MdMainXJ.h"
#include "shell/ShellServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

namespace
{

// A window that keeps work the user has not given up: it refuses to close until told.
class KeepingWindow : public QWidget
{
public:
    bool keeps = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (keeps)
            event->ignore();
        else
            event->accept();
    }
};

class MainWindowExitTest : public DispatchTest
{
protected:
    bool monitorShown() const
    {
        QWidget *monitor = findTaskMonitor(main->mdiArea());
        return monitor && windowFrame(monitor)->isVisible();
    }
    bool shown(const QString &className) { return openWindow(className) && openWindow(className)->isVisible(); }
};

TEST_F(MainWindowExitTest, AfterTheInformationAndARefusedOrCancelledExitTheWindowAnswersAndAConfirmedExitEnds)
{
    ui::TestPrompt prompt;
    const QString question = DizionMsg(129); // the exit's question
    GOptions().TTasks = 2;
    GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
    openTaskMonitor(*main);
    ASSERT_TRUE(monitorShown()) << prompt.describe().toStdString();
    int ended = 0;
    endWithMainWindow(main, [&ended] {
        ++ended;
        QCoreApplication::quit();
    });

    QTimer::singleShot(0, qApp, [&] {
        // "Info su Zavro ...": the box closes with Escape, wherever its focus is
        bool escaped = false;
        LoginScript info([&escaped](Login &login) {
            // the box as the user sees it: open and in front, then Escape to the window that
            // has the keyboard, as the desktop delivers it
            const QDeadlineTimer shown(5000);
            while (QGuiApplication::focusWindow() != login.windowHandle() && !shown.hasExpired())
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            QWindow *keyboard = QGuiApplication::focusWindow();
            EXPECT_EQ(keyboard, login.windowHandle());
            if (!keyboard)
                return;
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(keyboard, &esc);
            escaped = !login.isVisible();
        });
        click(QStringLiteral("?"), QStringLiteral("Info su Zavro ..."));
        EXPECT_TRUE(info.ran());
        EXPECT_TRUE(escaped);

        // a walk through the menus: two windows open
        click(QStringLiteral("Zavro Tesoreria"), QStringLiteral("Condizioni"));
        click(QStringLiteral("Zavro Contabilità Analitica"), QStringLiteral("Centri di Costo/Ricavo"));
        EXPECT_TRUE(shown(QStringLiteral("frmTesCond")));
        EXPECT_TRUE(shown(QStringLiteral("frmCdC")));

        // "Uscita" cancelled, twice: nothing closes
        for (int i = 0; i < 2; ++i) {
            prompt.answer(ui::vbCancel);
            click(QStringLiteral("zPrincipale"), QStringLiteral("Uscita"));
        }
        EXPECT_EQ(prompt.texts(), (QStringList{question, question}));
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(shown(QStringLiteral("frmTesCond")));
        EXPECT_TRUE(monitorShown());
        prompt.clear();

        // confirmed, but a window keeps its work: the others close, the program runs on
        // with its task monitor, and its commands answer
        auto *keeping = new KeepingWindow;
        keeping->setObjectName(QStringLiteral("frmKeeping"));
        main->mdiArea()->addSubWindow(keeping)->show();
        prompt.answer(ui::vbOK);
        click(QStringLiteral("zPrincipale"), QStringLiteral("Uscita"));
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(keeping->isVisible());
        EXPECT_FALSE(shown(QStringLiteral("frmTesCond")));
        EXPECT_TRUE(monitorShown());
        EXPECT_EQ(ended, 0);
        // the refused exit is over: hiding the window (another desktop) ends nothing
        QCoreApplication::processEvents();
        main->hide();
        main->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(ended, 0);
        click(QStringLiteral("Zavro Tesoreria"), QStringLiteral("Condizioni"));
        EXPECT_TRUE(shown(QStringLiteral("frmTesCond")));
        prompt.answer(ui::vbCancel);
        click(QStringLiteral("zPrincipale"), QStringLiteral("Uscita"));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(prompt.texts(), (QStringList{question, question}));
        prompt.clear();

        // the window gives its work up: the confirmed exit ends the program
        keeping->keeps = false;
        prompt.answer(ui::vbOK);
        click(QStringLiteral("zPrincipale"), QStringLiteral("Uscita"));
        EXPECT_FALSE(main->isVisible());
        EXPECT_FALSE(monitorShown());
        EXPECT_TRUE(prompt.log().size() == 1) << prompt.describe().toStdString();
    });
    // a program that does not end fails here instead of waiting for ever
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(2); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(ended, 1);
}

} // namespace
