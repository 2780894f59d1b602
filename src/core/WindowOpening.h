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

#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>

#include "core/ErrorBox.h"

class WorkWindow;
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
