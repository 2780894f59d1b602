/*
 * Starts programs detached from this process and follows them by process number.
 * SystemLauncher::waitForEnd polls isRunning, which reads the process state from /proc and falls
 * back on a signal probe. programLauncher picks the installed launcher or the shared system one.
 */
#include "platform/shell/ProgramLauncher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace shell
{

namespace
{

class SystemLauncher : public ProgramLauncher
{
public:
    qint64 start(const QString &program, const QStringList &arguments) override
    {
        qint64 pid = 0;
        if (program.isEmpty() || !QProcess::startDetached(program, arguments, QString(), &pid))
            return 0;
        return pid;
    }

    bool isRunning(qint64 processId) override
    {
        // kill() takes 0 and negative numbers as process groups, and start returns 0 for a
        // failure.
        if (processId <= 0)
            return false;
        // A detached program is reaped by the system when it ends; until then it may show
        // as a zombie, which has ended all the same.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray line = stat.readAll();
            // The program name stands in parentheses and may itself hold blanks or ")", so the
            // state letter is found from the last one: in "12 (a) b) S 1" it is the S two places
            // on.
            const qsizetype close = line.lastIndexOf(')');
            return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z' && line.at(close + 2) != 'X';
        }
        // Signal 0 only tests for existence; EPERM means the process exists but may not be
        // signalled by this user.
        return ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
    }

    bool waitForEnd(qint64 processId, int milliseconds) override
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // Checked before the time, so a process already ended gives true even with 0
            // milliseconds.
            if (!isRunning(processId))
                return true;
            const qint64 left = milliseconds - clock.elapsed();
            if (left <= 0)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(unsigned(std::min<qint64>(left, 10)));
        }
    }
};

ProgramLauncher *installedLauncher = nullptr;

ProgramLauncher &systemLauncher()
{
    static SystemLauncher launcher;
    return launcher;
}

} // namespace

ProgramLauncher &programLauncher()
{
    return installedLauncher ? *installedLauncher : systemLauncher();
}

ProgramLauncher *setProgramLauncher(ProgramLauncher *launcher)
{
    ProgramLauncher *previous = installedLauncher;
    installedLauncher = launcher;
    return previous;
}

QStringList splitCommandLine(const QString &commandLine)
{
    return QProcess::splitCommand(commandLine);
}

} // namespace shell
