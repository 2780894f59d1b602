#pragma once
// What the shared screen routines need of the main window (registry key "Zero"): its frame,
// its client area, its command bar `ActiveBarPrc`, its image lists and its `Tag`. The main
// window implements this interface; the routines find it in the window registry.

#include <QString>
#include <QStringList>

class QMdiArea;
class QProgressBar;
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
    // The placement option the windows it opens are shown with (VisFinest): the value of its
    // hidden check box `Check1`, 0 (top left) or 1 (centred).
    virtual short placementOption() const { return 0; }
    // The progress bar the maintenance runs move (0 to 3); nullptr when the window has none.
    virtual QProgressBar *progressBar() { return nullptr; }
};

// The main window of the registry ("Zero"); nullptr when none is registered (or the window
// registered there does not offer the link).
MainWindowLink *mainWindowLink();

// Moves the main window's progress bar, for the engines that show no window of their own:
// `value` on the range 0 to `maximum` (a negative maximum keeps the range). False when there
// is no main window or it has no bar.
bool setMainProgress(int value, int maximum = -1);
// The main window's progress bar's value; 0 without one.
int mainProgress();

// The caption of a tool of the main window's command bar; empty when there is no main
// window, band or tool.
QString mainToolCaption(const QString &band, const QString &tool);
// Enables or disables a tool of the main window's command bar. A band or tool the bar lacks
// is passed over: the windows of the family name bands this program does not have.
void setMainToolEnabled(const QString &band, const QString &tool, bool enabled);
// The same for a tool in each of several bands.
void setMainToolEnabled(const QStringList &bands, const QString &tool, bool enabled);
// True when the tool exists and is enabled.
bool mainToolEnabled(const QString &band, const QString &tool);
// True when the main window's caption begins with the program mark (its first ten
// characters are "@/ZAVRO XJ").
bool mainCaptionIsThisProgram();
