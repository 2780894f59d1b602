/*
 * Starts other programs without a shell and, for two of the three routines, waits for them; the
 * third first looks for an open window. The two waiting routines split their command line through
 * commandParts, and the launcher then identifies the program by a process number, 0 meaning that
 * it did not start. Problems are thrown as PendingError, which the routine boundary around each
 * body is told to catch.
 */
#include "shell/ProgramRuns.h"

#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/shell/ProgramLauncher.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

namespace
{

// The program and the arguments of a command line; an empty command line is a bad call (5).
QStringList commandParts(const QString &commandLine)
{
    const QStringList parts = shell::splitCommandLine(commandLine);
    // Both callers take parts.first() without a test of their own, so an empty list must not get
    // past here.
    if (parts.isEmpty())
        throw PendingError{5, zavroTitle, QStringLiteral("Invalid procedure call or argument")};
    return parts;
}

} // namespace

void EsegShellWait(const QString &commandLine, const QString &, short)
{
    atRoutineBoundaryCatching<PendingError, std::exception>(QStringLiteral("Sect. EsegShellWait()"), [&] {
        const QStringList parts = commandParts(commandLine);
        shell::ProgramLauncher &launcher = shell::programLauncher();
        const qint64 pid = launcher.start(parts.first(), parts.mid(1));
        if (pid == 0)
            throw PendingError{53, zavroTitle, QStringLiteral("File not found: ") + parts.first()};
        // Each pass waits 100 ms, so the first 6000 take about ten minutes; from pass 6001 the
        // question comes after each pass that ends with the program still running.
        for (long pass = 1; !launcher.waitForEnd(pid, shellWaitPassMs); ++pass) {
            if (pass > 6000 && ui::MsgBox(DizionMsg(1546), ui::vbQuestion | ui::vbYesNo, zavroTitle) == ui::vbNo)
                break;
        }
    });
}

short EsegShellWait0(const QString &commandLine, int timeoutMs, short)
{
    return atRoutineBoundaryCatching<PendingError, std::exception>(
        QStringLiteral("Sect. EsegShellWait0()"), short(0), [&]() -> short {
            const QStringList parts = commandParts(commandLine);
            shell::ProgramLauncher &launcher = shell::programLauncher();
            const qint64 pid = launcher.start(parts.first(), parts.mid(1));
            if (pid == 0)
                return 0;
            if (!launcher.isRunning(pid))
                return -1;
            // A negative timeout counts as 0, so -5 gives no waiting time.
            return launcher.waitForEnd(pid, std::max(0, timeoutMs)) ? -1 : 0;
        });
}

void ElabZavroProd(const QString &title, const QString &program)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabZavroProd()"), [&] {
        // The family's program is reached through its window: on this desktop a program cannot
        // send keys to another one's window, so our own window of that title comes to the front.
        QWidget *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // An empty title is skipped because startsWith would accept it for every window.
            if (!w->isVisible() || title.isEmpty())
                continue;
            // An exact title replaces a match by beginning found earlier, so with "Abc 2" and
            // "Abc" open, "Abc" is chosen in whichever order they come.
            if (w->windowTitle() == title)
                found = w;
            else if (!found && w->windowTitle().startsWith(title))
                found = w;
        }
        if (found) {
            if (found->isMinimized())
                found->showNormal();
            found->raise();
            found->activateWindow();
            return;
        }
        // The name with .EXE is tried before the name as given; a blank program name leaves `file`
        // empty and leads to the message.
        const QString stored = GFolders().PathZavro + program;
        QString file;
        for (const QString &candidate : {stored + QStringLiteral(".EXE"), stored})
            if (file.isEmpty() && !program.trimmed().isEmpty() && QFileInfo(db::hostPath(candidate)).isFile())
                file = db::hostPath(candidate);
        if (file.isEmpty() || shell::programLauncher().start(file, {}) == 0)
            ui::MsgBox(DizionMsg(131) + crlf + crlf + u'[' +
                           db::hostPath(GFolders().PathZavro + program + QStringLiteral(".exe")) + u']',
                       ui::vbInformation, zavroTitle);
    });
}
