#pragma once
// Starting other programs and waiting for them, and bringing up the family's main program.
// A command line is split into the program and its arguments (shell::splitCommandLine) and
// the program started directly: no shell reads it and no batch file is written. The old
// window style has no meaning for these programs and is accepted for the callers' sake.

#include <QString>

// Starts the command line and waits for its end, letting window messages run; after 6000
// passes of the wait each further pass asks message 1546, and No stops waiting (the program
// goes on). The folder once held a batch file and is not used.
void EsegShellWait(const QString &commandLine, const QString &folder, short windowStyle);

// Starts the command line and waits up to `timeoutMs` for its end: -1 when it ended in time
// or cannot be watched (already gone), 0 when it did not start or did not end in time.
short EsegShellWait0(const QString &commandLine, int timeoutMs, short windowStyle);

// Brings to the front the window of this program whose title is `title` (or begins with it).
// Without one, starts PathZavro + program (+ ".EXE" where that file exists); when there is no
// such program or it does not start, message 131 names it.
void ElabZavroProd(const QString &title, const QString &program);

// The length of one pass of EsegShellWait's wait, in milliseconds.
inline constexpr int shellWaitPassMs = 100;
