#pragma once
// Starting other programs: a program file and its arguments as a list, never a command
// line for a shell. A started program runs on its own (it outlives this process and is not
// stopped when a wait gives up); the launcher can tell whether it is still running and wait
// for its end while window messages run. Tests install a launcher of their own
// (setProgramLauncher) so that no real program starts.

#include <QString>
#include <QStringList>

namespace shell
{

class ProgramLauncher
{
public:
    virtual ~ProgramLauncher() = default;
    // Starts the program; its process number, or 0 when it did not start.
    virtual qint64 start(const QString &program, const QStringList &arguments) = 0;
    // True while the process runs.
    virtual bool isRunning(qint64 processId) = 0;
    // Waits up to `milliseconds` for the process to end, letting window messages run; true
    // when it has ended.
    virtual bool waitForEnd(qint64 processId, int milliseconds) = 0;
};

// The launcher in use: the one installed last, or the system's.
ProgramLauncher &programLauncher();
// Installs a launcher and returns the one it replaces (nullptr stands for the system's).
ProgramLauncher *setProgramLauncher(ProgramLauncher *launcher);

// A command line split into the program and its arguments, by the quoting rules of a
// command line ("..." groups words, "" inside quotes is one quote); nothing is expanded.
QStringList splitCommandLine(const QString &commandLine);

} // namespace shell
