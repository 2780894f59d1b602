#include "core/MainWindowLink.h"
#include "core/WindowRequests.h"
#include "core/windows/CoreWindowParts.h"
#include "platform/widgets/CommandBar.h"

// Whether the main window's command bar shows a band (core/RightsAreas.cpp asks it).
static bool mainBandVisible(const QString &name)
{
    MainWindowLink *main = mainWindowLink();
    const ui::Band *band = main && main->commandBar() ? main->commandBar()->findBand(name) : nullptr;
    return band && band->Visible();
}

void declareRightsAreasWindows()
{
    declareWindowRequest<bool(const QString &)>(QStringLiteral("mainBandVisible"), mainBandVisible);
}
