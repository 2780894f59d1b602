#pragma once
// The common frame of the openers: an opener creates a work window, registers it, sets its
// `Tag` and caption, binds its data controls one after another, places and shows it, and
// then disables the main-window tools of its command and translates it. On every way out it
// restores the normal pointer and shows the pending error, if any, in the error box.
//
// A window that is not shown in the end (a right refused, a duplicate registry key, a data
// control that could not be bound, a failed placement) is discarded together with the key
// it registered, so that nothing of it stays behind: the next click opens a fresh one.
//
//     WindowOpening opening(new frmX);
//     try {
//         opening.registerAs("Seimila");
//         ... set Tag and caption ...
//         if (opening.bind(w->DatX, "CONTAB.mdf", statement) && opening.show(placement)) { ... }
//     } catch (const std::exception &e) {
//         opening.fail(e);
//     }
//     return opening.shown();

#include "platform/db/Recordset.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>

#include "core/ErrorBox.h"
#include "core/windows/WorkWindow.h"
namespace ui
{
class DataControl;
}

class WindowOpening
{
public:
    // Takes the window over; with `hourglass` the mouse pointer becomes the hourglass.
    explicit WindowOpening(WorkWindow *window, bool hourglass = true);
    ~WindowOpening();
    WindowOpening(const WindowOpening &) = delete;
    WindowOpening &operator=(const WindowOpening &) = delete;

    WorkWindow *window() const { return window_; }

    // Registers the window under the key (a key in use throws the registry's error).
    void registerAs(const QString &key);

    // Binds the data control with ApriDBAdo to a statement on the database file (folder and
    // file name; the folder defaults to the company folder PathDitta). The data control keeps
    // the connection string and the statement, so that it can be refreshed later. False
    // when the data layer refused (it has reported why) or an earlier bind failed.
    bool bind(ui::DataControl *data, const QString &file, const QString &statement, const QString &folder = {},
              const QVariantList &params = {});

    // Places and shows the window through VisFinest in the main window (placement mode and
    // picture path as VisFinest takes them). True when shown; the window is kept from then on.
    bool show(short placement, const QString &picturePath = QString());
    bool shown() const { return shown_; }

    // Records an error caught in the opener; it is shown when the opening ends.
    void fail(const std::exception &e);
    // The section text the error box shows with the pending error (none by default).
    void setSection(const QString &section) { section_ = section; }

private:
    WorkWindow *window_;
    QString section_;
    PendingError pending_;
    bool bindFailed_ = false;
    bool shown_ = false;
};

// The placement option of the main window (its `Check1`), 0 when there is none.
short mainPlacementOption();

// Test hook: observes each bind of an opener before the data layer runs it (the data
// control's name, the database file and the statement as handed to ApriDBAdo).
void setBindObserver(
    std::function<void(const QString &dataControl, const QString &file, const QString &statement)> observer);

// One data control bound by a declared opener: the statement on the database file (folder
// and file name; the folder defaults to the company folder PathDitta).
struct OpenerBind {
    ui::DataControl *data;
    QString file;
    QString statement;
    QString folder = QString();
};

// A window opener as a declaration: WindowOpening carries it out (the users' rights areas
// are checked before, by the command that runs it; see core/MainCommands.h). In order: the
// further check `allowed`, the window, its registry key, `Tag` and caption, `prepare` (controls, statements
// and binds of its own), the declared `binds`, then placement and show; once shown, the
// main-window tools it holds are disabled (and handed to the window, whose unload enables
// them again), the window is translated and `shown` runs.
struct WindowOpener {
    using Check = std::function<bool()>;
    using Create = std::function<WorkWindow *()>;
    using Prepare = std::function<bool(WorkWindow &, WindowOpening &)>;
    using Binds = std::function<QList<OpenerBind>(WorkWindow &)>;
    using Shown = std::function<void(WorkWindow &)>;

    Create create = {};
    Check allowed = {};      // refused: nothing opens (it has said why)
    QString key = QString(); // registry key; none when empty
    QString tag = QString();
    std::function<QString()> caption = {};
    Prepare prepare = {}; // false stops the opening
    Binds binds = {};
    bool mainPlacement = true;   // the main window's placement option, else 0
    QString picture = QString(); // file under PathImmagini; none when empty
    QList<WorkWindow::MainTool> mainTools = {};
    int translationGroup = 3; // DizionForm group; -1 none
    Shown shown = {};
    bool hourglass = true;
};

// Carries out a declared opener; true when its window was shown.
bool openWindow(const WindowOpener &opener);

// The typed forms of a declaration's steps, for a window class `W`.
template <typename W> WindowOpener::Create createWindow()
{
    return [] { return new W; };
}
template <typename W, typename F> WindowOpener::Prepare prepareAs(F f)
{
    return [f](WorkWindow &w, WindowOpening &opening) { return f(static_cast<W &>(w), opening); };
}
template <typename W, typename F> WindowOpener::Binds bindsOf(F f)
{
    return [f](WorkWindow &w) { return f(static_cast<W &>(w)); };
}
template <typename W, typename F> WindowOpener::Shown shownAs(F f)
{
    return [f](WorkWindow &w) { f(static_cast<W &>(w)); };
}

// The main-window tool `tool` in each of the bands.
QList<WorkWindow::MainTool> mainToolIn(const QStringList &bands, const QString &tool);
