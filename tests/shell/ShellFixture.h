#pragma once
// A fresh installation as the program finds it at start-up: the program file in DODERI,
// the current folder there, the user settings in a folder of their own, and helpers that
// change rows, set passwords and act in the login window while it is shown modally.

#include "support/InstallationFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <ostream>

class Login;
class PrincTesor;

class ShellTest : public InstallationTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the catalogue of a stored file ("D:\DODERI\ALTRO\DITTE.mdf").
    void run(const QString &storedFile, const QString &sql, const QVariantList &params = {});
    QString ditte() const { return stored(QStringLiteral("ALTRO\\DITTE.mdf")); }
    QString anni() const { return stored(QStringLiteral("DITTE\\DITTA001\\ANNI.mdf")); }
    QString contab() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")); }
    // Gives a user of this program a password (stored as the login compares it).
    void setPassword(const QString &user, const QString &password);
    // Creates the ANNI and CONTAB databases of another company with one year.
    void createCompany(int code, const QString &year);

    QString settingsDir() const { return settings_.path(); }
    // A main window registered as "Zero", as start-up leaves it before the login.
    PrincTesor *registerMainWindow();

private:
    QTemporaryDir settings_;
    QString previousDir_;
};

// The program started on the installation as a clerk starts it: ADMIN (password
// "segreto-lungo") logs in through the login window, the main window's tools open the windows.
class StartedProgramTest : public ShellTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static PrincTesor *mainWindow();
    // Starts the program on the working date (stored form) and logs ADMIN in; `onLogin` acts in
    // the login window first; `steps`, when given, collects the start-up's steps.
    PrincTesor *startAsAdmin(const QString &workingDate, const std::function<void(Login &)> &onLogin = {},
                             QStringList *steps = nullptr, bool *loginShown = nullptr);
    // The window a main-window tool opened.
    template <typename W> W *click(PrincTesor *main, const QString &band, const QString &tool)
    {
        clickTool(main, band, tool);
        QCoreApplication::processEvents();
        for (QMdiSubWindow *sub : mdiArea(main)->subWindowList())
            if (auto *w = qobject_cast<W *>(sub->widget()))
                return w;
        return nullptr;
    }

    // A window a main-window tool opened on its own (outside the main window's client area).
    template <typename W> W *clickShown(PrincTesor *main, const QString &band, const QString &tool)
    {
        clickTool(main, band, tool);
        QCoreApplication::processEvents();
        W *shown = nullptr;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *x = qobject_cast<W *>(w))
                shown = x;
        return shown;
    }

private:
    static void clickTool(PrincTesor *main, const QString &band, const QString &tool);
    static QMdiArea *mdiArea(PrincTesor *main);
};

// Acts in the login window as soon as it shows (from inside its modal loop); when the
// action leaves the window open, it is closed as with "Uscita".
class LoginScript
{
public:
    explicit LoginScript(std::function<void(Login &)> action);
    ~LoginScript();
    bool ran() const { return ran_; }

private:
    std::function<void(Login &)> action_;
    bool ran_ = false;
    class QTimer *timer_;
};

// Types a name and password and presses OK.
void typeLogin(Login &login, const QString &user, const QString &password);
