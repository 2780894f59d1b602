#include "core/RightsAreas.h"

#include "core/MainWindowLink.h"
#include "platform/ui/CommandBar.h"

namespace
{

std::function<bool(int)> &areaCheck()
{
    static std::function<bool(int)> check;
    return check;
}

bool bandVisible(const QString &name)
{
    MainWindowLink *main = mainWindowLink();
    const ui::Band *band = main && main->commandBar() ? main->commandBar()->findBand(name) : nullptr;
    return band && band->Visible();
}

} // namespace

QList<int> bandDependentAreas(int analytic, int treasury, const QList<int> &neither)
{
    // The rule holds for this program's main window, whose caption always begins so; without
    // it the band cannot be told and every area of what the command opens is checked.
    if (!mainCaptionIsThisProgram())
        return neither;
    if (bandVisible(QStringLiteral("zToolbarC")))
        return {analytic};
    if (bandVisible(QStringLiteral("zToolbarT")))
        return {treasury};
    return neither;
}

bool areaGranted(int area)
{
    return areaCheck() && areaCheck()(area);
}

void setAreaCheck(std::function<bool(int)> check)
{
    areaCheck() = std::move(check);
}
