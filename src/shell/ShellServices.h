#pragma once
// The routines of the shared framework that start-up, the login and the main window call
// (message catalogue, window translation, program and picture checks, toolbar pictures,
// year lists, the task monitor, the exit question), each behind one small function so that
// the shell's code reads as one sequence of steps.

#include "core/DataAccess.h"

#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;
namespace ui
{
class CommandBar;
}

// Opens (1) or closes (0) the message catalogue; 0 on success, -1 on failure.
int dictionaryOpenClose(int mode);
// Translates the main window's menus and toolbars for the program group and titles its two
// toolbars from the message catalogue.
void translateMenus(ui::CommandBar &bar);
// Translates a window for the user's dictionary.
void translateWindow(QWidget &window, const QString &name);
// Shows a long catalogue text in the notes window.
void showCatalogueMemo(int number);
// True when `file` exists in the folder `folder` of the drive `drive` ("C", "DoderI",
// "VoradOV.Exe").
bool programOnDrive(const QString &drive, const QString &folder, const QString &file);
// True when the stored path names an existing file (no message).
bool fileFound(const QString &storedPath);
// The program's version text ("1.0.0").
QString programVersion();
// The first three characters of the version the installed program file carries ("1.0").
QString programFileVersion();
// 0 when this workstation is the server computer of the installation file (no message).
int serverWorkstationCheck(ConnectionPtr &connection);
// Fills ElencoAnni from a recordset of ANNO, newest year first.
void fillCompanyYears(db::RecordsetPtr &years);
// Gives the tool `tool` of the band its picture `key` from the main window's image list
// chosen by `selector`; false when that failed (the error box has been shown).
bool setToolPicture(ui::CommandBar &bar, const QString &band, const QString &tool, const QString &key, int selector);
// Loads a picture file of the picture folder into a label; a leading "#" on the folder
// means no message when it is missing. True when the file was there.
bool loadPictureInto(QLabel &label, const QString &folder, const QString &file);
// Opens the task monitor for this program when the company's option asks for it.
void openTaskMonitor(QWidget &mainWindow);
// The exit question of the "Uscita" command; true when the user confirms.
bool confirmProgramExit(QWidget &caller);
