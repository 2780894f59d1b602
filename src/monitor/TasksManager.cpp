/*
 * Builds the task monitor hidden inside the main window's client area, fills it, and shows it as
 * the last step. The work runs inside a routine boundary that turns an exception into the result
 * false, so failures of either kind meet in one clean-up block after it. The hourglass covers the
 * whole run and is taken off on both outcomes.
 */
#include "monitor/TasksManager.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/TaskMonitorPlacement.h"
#include "core/windows/WindowFrame.h"
#include "monitor/engine/TaskStore.h"
#include "monitor/frmTasks.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/DataControl.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

void Tasks_Manager(MainWindowLink *main, int programCode)
{
    // Tested before the pointer changes or a window exists, so this exit has nothing to undo.
    if (GOptions().TTasks == 0 || GSession().Utente.trimmed() == QLatin1String("SERVICE"))
        return;
    if (!ui::isMousePointerHourglass())
        ui::setMousePointerHourglass();
    // A QPointer turns null if the window is destroyed meanwhile, which the clean-up below tests
    // before touching it.
    QPointer<frmTasks> window = new frmTasks;
    const bool opened = atRoutineBoundary(QStringLiteral("Sect. Tasks_Manager()"), false, [&] {
        if (!main)
            main = mainWindowLink();
        // The monitor is placed in the client area, so without one the opening is made to fail
        // here, before the window is registered.
        if (!main || !main->clientArea())
            throw ui::ControlError(errObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
        window->registerAs(QStringLiteral("ZeroZero"));

        db::Recordset options;
        options.Open(QStringLiteral("SELECT TTASKS1 FROM tbConf1"),
                     connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf")),
                     db::adOpenForwardOnly, db::adLockReadOnly);
        window->SW_SW = programCode;
        // A company without a settings row counts as 0.
        window->SW_TT = options.Eof() ? 0 : options.value(QStringLiteral("TTASKS1")).toInt();

        // Wrapped and hidden first, then sized, so that the monitor does not appear at a
        // provisional place.
        main->clientArea()->addSubWindow(window)->hide();
        Tasks_Manager_Dim(1, main);

        QString file = GFolders().PathAltro + QStringLiteral("DITTE.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr list;
        // TOP(0) returns the columns without rows, enough to bind the list without loading tasks.
        if (ApriDBAdo(window, window->DatTasks, file, QStringLiteral("SELECT TOP(0) * FROM tbTasks"), connection,
                      list) != 0)
            return false; // the data layer has said why
        window->DatTasks->setConnectionString(connection->ConnectionString);
        window->DatTasks->setRecordSource(QStringLiteral("SELECT TOP(0) * FROM tbTasks"));
        window->fillLists();
        window->loadPictures();
        db::Connection store;
        store.Open(tasksConnectionString());
        // Old tips go before the window is shown, so the user does not see them.
        deleteTips(store, programCode);
        DizionForm(3, window->objectName(), window);
        AttesaRnd(2, 10);
        windowFrame(window)->show();
        window->show();
        return true;
    });
    if (!opened && window) {
        // nothing of a monitor that did not open stays behind
        if (window->registryKey() == QLatin1String("ZeroZero"))
            GWindows().Finestre.remove(QStringLiteral("ZeroZero"));
        window->setTag(QStringLiteral("END"));
        // Once wrapped, the window is a child of its frame, and deleting the frame deletes it too.
        // Before that it has to be deleted by itself.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            frame->deleteLater();
        else
            window->deleteLater();
    }
    ui::setMousePointerDefault();
    QCoreApplication::processEvents();
}
