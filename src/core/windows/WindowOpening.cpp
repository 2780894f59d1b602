/*
 * Carries a work window from creation to display, with the destructor of WindowOpening as the one
 * place where a failed opening is cleaned up and reported. openWindow runs the steps of a
 * declaration on such an object: bind and show record their outcome in bindFailed_ and shown_, and
 * shown_ decides at the end whether the window is kept or deleted. Binds belong before show,
 * because a failed one makes show refuse.
 */
#include "core/windows/WindowOpening.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalWindows.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/windows/WindowPlacement.h"
#include "core/windows/WorkWindow.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/DataControl.h"

#include <QCoreApplication>
#include <QMdiSubWindow>

namespace
{

std::function<void(const QString &, const QString &, const QString &)> &bindObserver()
{
    static std::function<void(const QString &, const QString &, const QString &)> observer;
    return observer;
}

} // namespace

void setBindObserver(std::function<void(const QString &, const QString &, const QString &)> observer)
{
    bindObserver() = std::move(observer);
}

WindowOpening::WindowOpening(WorkWindow *window, bool hourglass) : window_(window)
{
    if (hourglass)
        ui::setMousePointerHourglass();
}

WindowOpening::~WindowOpening()
{
    // The key is removed only if it leads to this very window, so another window's entry under the
    // same key survives.
    if (!shown_ && window_) {
        // Never shown: nothing of the window may stay behind, neither its key nor its frame.
        if (!window_->registryKey().isEmpty() && GWindows().Finestre.item(window_->registryKey()) == window_)
            GWindows().Finestre.remove(window_->registryKey());
        if (auto *frame = qobject_cast<QMdiSubWindow *>(window_->parentWidget())) {
            // Taking the window out first keeps the frame's deletion from destroying it too; it is
            // deleted separately below.
            frame->setWidget(nullptr);
            delete frame;
        }
        delete window_;
        window_ = nullptr;
    }
    // Reporting comes after the discard, so a failed window is already gone when its error is
    // handled.
    if (section_.isEmpty())
        MsgErrore0(pending_);
    else
        MsgErrore(pending_, section_);
}

void WindowOpening::registerAs(const QString &key)
{
    window_->registerAs(key);
}

bool WindowOpening::bind(ui::DataControl *data, const QString &file, const QString &statement, const QString &folder,
                         const QVariantList &params)
{
    // The first failure is final: later binds return here without reaching the observer or the
    // data layer.
    if (bindFailed_)
        return false;
    // Folder and file are joined as they stand, so the folder must end with its separator:
    // "D:\DATA\" and "CONTAB.mdf" give "D:\DATA\CONTAB.mdf".
    QString fileName = (folder.isEmpty() ? GCompanyFolder().PathDitta : folder) + file;
    if (bindObserver())
        bindObserver()(data ? data->objectName() : QString(), fileName, statement);
    ConnectionPtr connection;
    db::RecordsetPtr recordset;
    if (ApriDBAdo(window_, data, fileName, statement, connection, recordset, params) != 0) {
        bindFailed_ = true;
        return false;
    }
    if (data && connection) {
        data->setConnectionString(connection->ConnectionString);
        data->setRecordSource(statement);
    }
    return true;
}

bool WindowOpening::show(short placement, const QString &picturePath)
{
    if (bindFailed_)
        return false;
    // VisFinest returns 0 on success.
    shown_ = VisFinest(mainWindowLink(), window_, placement, picturePath) == 0;
    return shown_;
}

void WindowOpening::fail(const std::exception &e)
{
    pending_ = PendingError::from(e);
}

short mainPlacementOption()
{
    const MainWindowLink *main = mainWindowLink();
    return main ? main->placementOption() : short(0);
}

QList<WorkWindow::MainTool> mainToolIn(const QStringList &bands, const QString &tool)
{
    QList<WorkWindow::MainTool> tools;
    for (const QString &band : bands)
        tools.append({band, tool});
    return tools;
}

bool openWindow(const WindowOpener &opener)
{
    // A refusal comes before anything is created, so there is no window to discard and the pointer
    // is untouched.
    if (opener.allowed && !opener.allowed())
        return false;
    // This stands outside the try, so an exception from create goes to the caller. The opening
    // must outlive the try block, as its destructor reports what the catch records.
    WindowOpening opening(opener.create(), opener.hourglass);
    WorkWindow &w = *opening.window();
    try {
        if (!opener.key.isEmpty())
            opening.registerAs(opener.key);
        w.setTag(opener.tag);
        if (opener.caption)
            w.setWindowTitle(opener.caption());
        // A bind that fails inside prepare still stops the opening even if prepare returns true,
        // because show checks for it.
        if (opener.prepare && !opener.prepare(w, opening))
            return false;
        if (opener.binds) {
            for (const OpenerBind &b : opener.binds(w))
                if (!opening.bind(b.data, b.file, b.statement, b.folder))
                    return false;
            // Pending events run here, after the declared binds and before the window is placed.
            QCoreApplication::processEvents();
        }
        const QString picture = opener.picture.isEmpty() ? QString() : GFolders().PathImmagini + opener.picture;
        if (!opening.show(opener.mainPlacement ? mainPlacementOption() : short(0), picture))
            return false;
        if (!opener.mainTools.isEmpty()) {
            for (const WorkWindow::MainTool &t : opener.mainTools)
                setMainToolEnabled(t.band, t.tool, false);
            w.setToolsToEnable(opener.mainTools);
        }
        if (opener.translationGroup >= 0)
            DizionForm(opener.translationGroup, w.objectName(), &w);
        if (opener.shown)
            opener.shown(w);
    } catch (const std::exception &e) {
        // An error after show, for example in the translation, is reported but leaves the window
        // open, and the result is still true.
        opening.fail(e);
    }
    return opening.shown();
}
