#pragma once
// What the shared screen routines need of the main window (registry key "Zero"): its frame,
// its client area, its command bar `ActiveBarPrc`, its image lists and its `Tag`. The main
// window implements this interface; the routines find it in the window registry.

#include <QString>

class QMdiArea;
class QWidget;
struct ImageLists;
namespace ui
{
class CommandBar;
}

class MainWindowLink
{
public:
    virtual ~MainWindowLink() = default;
    virtual QWidget *frame() = 0;
    virtual QMdiArea *clientArea() = 0;
    virtual ui::CommandBar *commandBar() = 0;
    virtual ImageLists &imageLists() = 0;
    virtual QString Tag() const = 0;
    virtual void setTag(const QString &tag) = 0;
};

// The main window of the registry ("Zero"); nullptr when none is registered (or the window
// registered there does not offer the link).
MainWindowLink *mainWindowLink();
