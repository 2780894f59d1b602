#pragma once
// The program's start-up and its rights check. `Main` reads the installation, opens the
// message catalogue, creates the main window, runs the login, loads the company's options
// and shows the main window; afterwards everything happens in the windows' events. When a
// step fails, or the login is not confirmed, it ends without a main window.

#include <QString>
#include <QVariant>

#include <functional>

// The start-up sequence. Afterwards the main window is registered as "Zero" and visible,
// unless the start-up ended.
void Main();

// True when the logged-in user may use the area `area` (1 to 10, column "C" + area of the
// user's tbUtenti row). ADMIN and SERVICE may use everything. A refusal has been explained
// (message 140, or 149 when the user is gone); a check that cannot be made refuses.
bool VerifAbilUt(int area);

// Reads the file-type table Zavro-CRM.ini (a stored path) into CrmChiavi, CrmValori and
// CrmNote: at most 15 entries, "#" lines skipped. False (and the lists untouched) when the
// file is missing.
bool loadFileTypeTable(const QString &storedPath);

// The drive letter whose folder holds the host folder `hostFolder` (the program's current
// folder): the letter of a drive-letter path, else the drive mapped to the deepest folder
// that contains it, from C onwards; "C" when none does.
QString driveOfHostFolder(const QString &hostFolder);

class QWidget;

// Unloads the windows of the main window's client area, last loaded first, except the task
// monitor (frmTasks), `keep` and the windows whose `Tag` begins with "@/ZAVRO" (maintenance,
// dashboard and business intelligence), then lets pending window messages run. False when
// a window refused to close (it stays open, and so do the windows not yet reached).
bool closeOtherWindows(QWidget *keep);

// The company panel's caption for another company: the caption up to three characters
// after its first "]" (the server, drive and user part), followed by the company's name.
QString companyPanelCaption(const QString &caption, const QString &companyName);

// The empty procedure that a job window's button calls: it does nothing with its six
// arguments.
void ProcVuota(const QVariant &, const QVariant &, const QVariant &, const QVariant &, const QVariant &,
               const QVariant &);

// The program ends when its main window unloads, whatever the unload leaves undone (a
// maintenance run leaves the `Tag` "END", and the unload then skips its last steps):
// `end` (by default the application's quit) runs once the window has closed.
void endWithMainWindow(QWidget *mainWindow, std::function<void()> end = {});
