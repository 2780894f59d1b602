/*
 * Wraps the framework's routines in small functions that mostly pass a fixed mode and turn the
 * framework's answer into a plain one. The framework answers -1 for yes, so the yes-or-no
 * functions compare with -1; a plain conversion to bool would take any other non-zero answer for a
 * yes too. dictionaryOpenClose and serverWorkstationCheck pass the number on unchanged.
 */
#include "shell/ShellServices.h"

#include "core/CommonRoutines.h"
#include "core/DatabaseServices.h"
#include "core/GlobalFolders.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/OutsideLinks.h"
#include "core/TaskMonitor.h"
#include "core/windows/ToolbarPictures.h"
#include "monitor/TasksManager.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "shell/FileChecks.h"

#include <QLabel>

int dictionaryOpenClose(int mode)
{
    return DizionAC(mode);
}

void translateMenus(ui::CommandBar &bar)
{
    // The whole bar is translated first, so that the two titles set below are the ones that stay.
    DizionTraduz(QStringLiteral("3"), bar);
    // the titles of the two toolbars, the treasury's and the analytical accounting's
    bar.Bands(QStringLiteral("zToolbarT")).setCaption(DizionMsg(12480));
    bar.Bands(QStringLiteral("zToolbarC")).setCaption(DizionMsg(12481));
}

void translateWindow(QWidget &window, const QString &name)
{
    DizionForm(0, name, &window);
}

void showCatalogueMemo(int number)
{
    QString text;
    DizionMemo(number, text);
}

bool programOnDrive(const QString &drive, const QString &folder, const QString &file)
{
    return VerifUnit(drive, folder, file) == -1;
}

bool fileFound(const QString &storedPath)
{
    return VerifUnitDir(0, storedPath) == -1;
}

QString programVersion()
{
    return QStringLiteral(ZAVRO_VERSION);
}

QString programFileVersion()
{
    // UnitaProg holds the drive letter alone; the colon is added here.
    return VerifVersFile(GFolders().UnitaProg + QStringLiteral(":\\DODERI\\VORADOV.EXE"), 0);
}

int serverWorkstationCheck(ConnectionPtr &connection)
{
    return VerifPcUt(3, connection);
}

void fillCompanyYears(db::RecordsetPtr &years)
{
    // Without a recordset the year list stays as it was.
    if (years)
        EserciziAzienda(*years, 0);
}

bool setToolPicture(ui::CommandBar &bar, const QString &band, const QString &tool, const QString &key, int selector)
{
    IconList icons;
    // One entry holds the tool's name and the picture key with a comma between: "Stampa" and "K1"
    // give "Stampa,K1".
    icons[0] = tool + u',' + key;
    return ActBarIco(&bar, band, icons, short(selector)) == -1;
}

bool loadPictureInto(QLabel &label, const QString &folder, const QString &file)
{
    // Copies, so that the caller's constant texts cannot change through the call.
    QString dir = folder;
    QString name = file;
    return VerifUDF(&label, dir, name) == -1;
}

// The monitor of this program (code 4); the opener stays installed for the windows of other
// subsystems that open it for the family's main program (the maintenance window, code 1).
void openTaskMonitor(QWidget &mainWindow)
{
    setTaskMonitorOpener(Tasks_Manager);
    Tasks_Manager(dynamic_cast<MainWindowLink *>(&mainWindow), 4);
}

bool confirmProgramExit(QWidget &caller)
{
    // A caller that is not a main window gives a null link, and the question then gets an empty
    // tag.
    const auto *link = dynamic_cast<const MainWindowLink *>(&caller);
    return UscitaProgramma(link ? link->Tag() : QString()) == -1;
}
