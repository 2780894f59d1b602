#include "core/MainWindowLink.h"

#include "core/GlobalWindows.h"
#include "platform/ui/CommandBar.h"

#include <QProgressBar>
#include <QWidget>

MainWindowLink *mainWindowLink()
{
    return dynamic_cast<MainWindowLink *>(GWindows().Finestre.item(QStringLiteral("Zero")));
}

namespace
{

ui::Tool *mainTool(const QString &band, const QString &tool)
{
    MainWindowLink *main = mainWindowLink();
    ui::CommandBar *bar = main ? main->commandBar() : nullptr;
    return bar ? bar->findTool(band, tool) : nullptr;
}

} // namespace

QString mainToolCaption(const QString &band, const QString &tool)
{
    const ui::Tool *t = mainTool(band, tool);
    return t ? t->Caption() : QString();
}

void setMainToolEnabled(const QString &band, const QString &tool, bool enabled)
{
    if (ui::Tool *t = mainTool(band, tool))
        t->setEnabled(enabled);
}

void setMainToolEnabled(const QStringList &bands, const QString &tool, bool enabled)
{
    for (const QString &band : bands)
        setMainToolEnabled(band, tool, enabled);
}

bool mainToolEnabled(const QString &band, const QString &tool)
{
    const ui::Tool *t = mainTool(band, tool);
    return t && t->Enabled();
}

bool mainCaptionIsThisProgram()
{
    MainWindowLink *main = mainWindowLink();
    return main && main->frame() && main->frame()->windowTitle().left(10) == QLatin1String("@/ZAVRO XJ");
}

bool setMainProgress(int value, int maximum)
{
    MainWindowLink *link = mainWindowLink();
    QProgressBar *bar = link ? link->progressBar() : nullptr;
    if (!bar)
        return false;
    if (maximum >= 0)
        bar->setRange(0, maximum);
    bar->setValue(value);
    return true;
}

int mainProgress()
{
    MainWindowLink *link = mainWindowLink();
    QProgressBar *bar = link ? link->progressBar() : nullptr;
    return bar ? bar->value() : 0;
}
