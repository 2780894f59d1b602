// Command lines split into program and arguments, and the system's launcher on two small
// programs of the base system.

#include "platform/shell/ProgramLauncher.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>

TEST(ProgramLauncher, CommandLinesSplitWithoutAShell)
{
    struct Case {
        QString line;
        QStringList parts;
    };
    const Case cases[] = {
        {QStringLiteral("copia a b"), {QStringLiteral("copia"), QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("\"/opt/my tools/copia\" \"a b\""),
         {QStringLiteral("/opt/my tools/copia"), QStringLiteral("a b")}},
        {QStringLiteral("echo $HOME; rm -rf x | y"),
         {QStringLiteral("echo"), QStringLiteral("$HOME;"), QStringLiteral("rm"), QStringLiteral("-rf"),
          QStringLiteral("x"), QStringLiteral("|"), QStringLiteral("y")}},
        {QStringLiteral("   "), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shell::splitCommandLine(c.line), c.parts) << c.line.toStdString();
}

TEST(ProgramLauncher, StartsWaitsAndTimesOut)
{
    shell::ProgramLauncher &launcher = shell::programLauncher();
    const QString trueProgram = QStandardPaths::findExecutable(QStringLiteral("true"));
    const QString sleepProgram = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(trueProgram.isEmpty());
    ASSERT_FALSE(sleepProgram.isEmpty());

    const qint64 quick = launcher.start(trueProgram, {});
    ASSERT_GT(quick, 0);
    EXPECT_TRUE(launcher.waitForEnd(quick, 5000));
    EXPECT_FALSE(launcher.isRunning(quick));

    const qint64 slow = launcher.start(sleepProgram, {QStringLiteral("5")});
    ASSERT_GT(slow, 0);
    EXPECT_TRUE(launcher.isRunning(slow));
    EXPECT_FALSE(launcher.waitForEnd(slow, 100)); // gives up; the program goes on
    EXPECT_TRUE(launcher.isRunning(slow));
    ::kill(pid_t(slow), SIGTERM);
    EXPECT_TRUE(launcher.waitForEnd(slow, 5000));

    EXPECT_EQ(launcher.start(QStringLiteral("/nonexistent/program"), {}), 0);
    EXPECT_EQ(launcher.start(QString(), {}), 0);
}
