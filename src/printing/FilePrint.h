#pragma once
// Printing existing files: PDF files through the system's print command (`lp`), and attached
// Word documents through the office suite run without a window. Both start their program with
// an argument list (shell::ProgramLauncher), never through a shell, and pass only existing
// regular files.

#include "platform/db/Recordset.h"

#include <QStringList>

// Sends each PDF file (stored paths) to the current printer: -1 when all were sent, 0
// otherwise (a missing file, a file that is not a PDF, no print command, a command that does
// not start or does not end within a minute, each with its message).
short PrintPDFs(const QStringList &files);

// Prints attached Word documents of the attachments recordset (PATHH, RETE): mode -1 every
// ".DOC" row from the first; mode 0 the current row (position left alone); any other mode the
// first row. A non-zero mode goes back to the first row at the end. Without an office program
// message 131 names the file.
void DocStmpFile(const db::RecordsetPtr &attachments, int mode);
