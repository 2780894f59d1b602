#pragma once
// The process log: a plain text file in which a long run (the bill-of-materials costing,
// the stock movements of a job's fulfilment) records one line per step for the user to
// read afterwards. LogFile_Open creates the file and writes its header, the writers add
// their lines with LogFile_Write, LogFile_Close writes the closing line and closes it.
//
// Layout (Windows' Western European code page, lines ended by CR LF):
//   # @/ … banner
//   # Execution Process(<number>) '<name>'          Date <working date dd/mm/yy>
//   (empty)
//   … the writers' lines …
//   End Process!
//
// The file lies in the folder Temp of the shared folder; its name carries the workstation
// and the user (LogFile_Process_<workstation>_<user>.txt), so that runs on two workstations
// never write into one file. Each run replaces its previous log.

#include <QString>
#include <QVariant>

// The stored path of the log of this workstation and user.
QString LogFile_Path();

// Deletes the previous log and writes the header under the caller's file number; `status`
// becomes "Opening log-file ..." with the path, for the caller to show. Failures go to the
// error box ("Sect. LogFile_Open()").
void LogFile_Open(short processNumber, const QVariant &processName, QString &status, short fileNumber);

// One writer's line into the log open under that file number (false when none is open).
bool LogFile_Write(short fileNumber, const QString &line);

// Writes "End Process!" and closes the file; with `showMessage` non-zero tells the user
// where the log is (message 552). Failures go to the error box ("Sect. LogFile_Close()").
void LogFile_Close(short showMessage, short fileNumber);
