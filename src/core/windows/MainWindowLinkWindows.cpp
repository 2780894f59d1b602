/*
 * Answers, by name, the requests that other code makes about the main window's tools, title and
 * progress bar. The last function registers the handlers. Each looks the window up again on every
 * call and keeps no pointer, so a main window that is absent gives an empty text, false or 0
 * instead of an error.
 */
#include "core/MainWindowLink.h"

#include "core/GlobalWindows.h"
#include "core/WindowRequests.h"
#include "core/windows/CoreWindowParts.h"
#include "platform/widgets/CommandBar.h"

#include <QProgressBar>
#include <QWidget>

namespace
{

ui::Tool *mainTool(const QString &band, const QString &tool)
{
    // The main window and its command bar can each be missing; null then goes back to the callers,
    // which test for it.
    MainWindowLink *main = mainWindowLink();
    ui::CommandBar *bar = main ? main->commandBar() : nullptr;
    return bar ? bar->findTool(band, tool) : nullptr;
}

} // namespace

static MainWindowLink *linkOfMainWindow()
{
    // The cast gives null when the window listed under this name is not a `MainWindowLink`.
    return dynamic_cast<MainWindowLink *>(GWindows().Finestre.item(QStringLiteral("Zero")));
}

static QString captionOfMainTool(const QString &band, const QString &tool)
{
    const ui::Tool *t = mainTool(band, tool);
    return t ? t->Caption() : QString();
}

static void enableMainTool(const QString &band, const QString &tool, bool enabled)
{
    if (ui::Tool *t = mainTool(band, tool))
        t->setEnabled(enabled);
}

static bool isMainToolEnabled(const QString &band, const QString &tool)
{
    const ui::Tool *t = mainTool(band, tool);
    return t && t->Enabled();
}

static bool captionIsThisProgram()
{
    MainWindowLink *main = mainWindowLink();
    // Only the first ten characters are compared, the length of the literal, so the rest of the
    // title may vary.
    return main && main->frame() && main->frame()->windowTitle().left(10) == QLatin1String("@/ZAVRO XJ");
}

static bool moveMainProgress(int value, int maximum)
{
    MainWindowLink *link = mainWindowLink();
    QProgressBar *bar = link ? link->progressBar() : nullptr;
    if (!bar)
        return false;
    // A negative maximum keeps the present range. A maximum of 0 sets the range 0 to 0, which Qt
    // shows as a busy indicator.
    if (maximum >= 0)
        bar->setRange(0, maximum);
    // The range comes first because QProgressBar ignores a value outside it: with a range up to
    // 100, a call with 150 and 200 would otherwise lose the 150.
    bar->setValue(value);
    return true;
}

static int valueOfMainProgress()
{
    MainWindowLink *link = mainWindowLink();
    QProgressBar *bar = link ? link->progressBar() : nullptr;
    return bar ? bar->value() : 0;
}

void declareMainWindowLinkWindows()
{
    declareWindowRequest<MainWindowLink *()>(QStringLiteral("mainWindowLink"), linkOfMainWindow);
    declareWindowRequest<QString(const QString &, const QString &)>(QStringLiteral("mainToolCaption"),
                                                                    captionOfMainTool);
    declareWindowRequest<void(const QString &, const QString &, bool)>(QStringLiteral("setMainToolEnabled"),
                                                                       enableMainTool);
    declareWindowRequest<bool(const QString &, const QString &)>(QStringLiteral("mainToolEnabled"), isMainToolEnabled);
    declareWindowRequest<bool()>(QStringLiteral("mainCaptionIsThisProgram"), captionIsThisProgram);
    declareWindowRequest<bool(int, int)>(QStringLiteral("setMainProgress"), moveMainProgress);
    declareWindowRequest<int()>(QStringLiteral("mainProgress"), valueOfMainProgress);
}
