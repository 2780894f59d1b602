#pragma once
// What the screen and shell routines need around them in tests: a main window (the stand-in
// main window, registered as "Zero"), and desktop, program and mail stand-ins that record
// what they were asked and open nothing.

#include "core/GlobalReset.h"
#include "core/GlobalWindows.h"
#include "platform/shell/DesktopServices.h"
#include "platform/shell/MailTransport.h"
#include "platform/shell/ProgramLauncher.h"
#include "support/StandInMainWindow.h"

#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using TestMainWindow = StandInMainWindow;

// Fresh globals and a main window registered as "Zero".
class ScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        main = std::make_unique<TestMainWindow>();
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
    }
    void TearDown() override
    {
        GWindows().Finestre.clear();
        main.reset();
        resetGlobals();
    }
    std::unique_ptr<TestMainWindow> main;
};

class FakeDesktop : public shell::DesktopServices
{
public:
    FakeDesktop() { previous_ = shell::setDesktopServices(this); }
    ~FakeDesktop() override { shell::setDesktopServices(previous_); }
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return succeed;
    }
    bool composeMail(const QUrl &mailto) override
    {
        mails << mailto;
        return succeed;
    }
    QList<QUrl> opened;
    QList<QUrl> mails;
    bool succeed = true;

private:
    shell::DesktopServices *previous_;
};

// A launcher whose programs run for a given number of waits; no real program starts.
class FakeLauncher : public shell::ProgramLauncher
{
public:
    FakeLauncher() { previous_ = shell::setProgramLauncher(this); }
    ~FakeLauncher() override { shell::setProgramLauncher(previous_); }
    qint64 start(const QString &program, const QStringList &arguments) override
    {
        started << (QStringList{program} + arguments);
        return startPid;
    }
    bool isRunning(qint64) override { return watchable && waitsBeforeEnd >= 0; }
    bool waitForEnd(qint64, int milliseconds) override
    {
        waits << milliseconds;
        return --waitsBeforeEnd < 0;
    }
    QList<QStringList> started;
    QList<int> waits;
    qint64 startPid = 4242;
    bool watchable = true;
    long waitsBeforeEnd = 0; // waits that find the program still running
private:
    shell::ProgramLauncher *previous_;
};

class FakeMailTransport : public shell::MailTransport
{
public:
    FakeMailTransport() { previous_ = shell::setMailTransport(this); }
    ~FakeMailTransport() override { shell::setMailTransport(previous_); }
    QString send(const shell::SmtpAccount &account, const shell::MailMessage &message) override
    {
        accounts << account;
        messages << message;
        return failure;
    }
    QList<shell::SmtpAccount> accounts;
    QList<shell::MailMessage> messages;
    QString failure;

private:
    shell::MailTransport *previous_;
};
