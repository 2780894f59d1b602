// A user at the real program, for the tests that start it as a process of its own: loaded into
// the program before it starts (LD_PRELOAD), it waits for the login window, types the name and
// password the test gives (ZAVRO_DRIVE_USER, ZAVRO_DRIVE_PASSWORD) and presses Enter; once the
// main window is shown it chooses its "Uscita" tool and answers the question with OK. It knows
// the program only by what a user sees: the windows' classes and the names of their boxes and
// tools. Every box it meets is told on the error output ("DRIVER box: …"); one it does not
// expect ends the program at once with status 3, so that the test reads what was asked.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace
{

enum class Step { Login, MainWindow, ExitQuestion, Leaving };

QWidget *shownTopLevel(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), className) == 0)
            return w;
    return nullptr;
}

void tell(const QString &what)
{
    std::fprintf(stderr, "DRIVER %s\n", qPrintable(what));
    std::fflush(stderr);
}

void drive()
{
    static Step step = Step::Login;
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box && box->isVisible()) {
        tell(QStringLiteral("box: ") + box->text());
        if (step != Step::ExitQuestion || !box->button(QMessageBox::Ok)) {
            tell(QStringLiteral("did not expect this box"));
            std::_Exit(3);
        }
        step = Step::Leaving;
        QMetaObject::invokeMethod(box->button(QMessageBox::Ok), &QPushButton::click, Qt::QueuedConnection);
        return;
    }
    switch (step) {
    case Step::Login:
        if (QWidget *login = shownTopLevel("Login")) {
            auto *user = login->findChild<QLineEdit *>(QStringLiteral("txtUserName"));
            auto *password = login->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
            if (!user || !password)
                return;
            user->setText(qEnvironmentVariable("ZAVRO_DRIVE_USER"));
            password->setText(qEnvironmentVariable("ZAVRO_DRIVE_PASSWORD"));
            tell(QStringLiteral("logged in"));
            step = Step::MainWindow;
            QCoreApplication::postEvent(login, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        }
        return;
    case Step::MainWindow:
        if (QWidget *main = shownTopLevel("PrincTesor"); main && !shownTopLevel("Login")) {
            const QList<QAction *> exits = main->findChildren<QAction *>(QStringLiteral("Uscita"));
            if (exits.isEmpty())
                return;
            tell(QStringLiteral("exit chosen"));
            step = Step::ExitQuestion;
            QMetaObject::invokeMethod(exits.first(), &QAction::trigger, Qt::QueuedConnection);
        }
        return;
    case Step::ExitQuestion:
    case Step::Leaving:
        return;
    }
}

void startDriving()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, &drive);
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriving)
