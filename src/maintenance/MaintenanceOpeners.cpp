// The opener of the data-repair window.
#include "maintenance/MaintenanceOpeners.h"

#include "core/DatabaseServices.h"
#include "core/GlobalConnections.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "maintenance/frmSistmz.h"
#include "platform/widgets/CommandBar.h"

#include <QCheckBox>

namespace
{

// Must stay defined above `repairs`: objects of one source file are initialised in the order of
// their definition, and mainToolIn reads this string while `repairs` is being built.
const QString settingsBand = QStringLiteral("Impostazioni");

const WindowOpener repairs{
    .create = createWindow<frmSistmz>(),
    // Only while no other workstation uses the data.
    .allowed = [] { return VerifPcUt(1, GConnections().ConnDitte) == 0; },
    .tag = QStringLiteral("@/ZAVRO XJ"),
    .caption = [] { return mainToolCaption(settingsBand, QStringLiteral("Sistemazioni")); },
    .prepare = prepareAs<frmSistmz>([](frmSistmz &w, WindowOpening &) {
        // These boxes stay disabled for everyone, since the service step below enables Check1
        // alone.
        for (QCheckBox *box : {w.Check2, w.Check3, w.Check4}) {
            box->setText(QStringLiteral("....."));
            box->setEnabled(false);
        }
        DizionForm(0, w.objectName(), &w);
        return true;
    }),
    .mainPlacement = false,
    .picture = QStringLiteral("Icon1.jpg"),
    .mainTools = mainToolIn({settingsBand}, QStringLiteral("Sistemazioni")),
    .translationGroup = -1,
    .shown = shownAs<frmSistmz>([](frmSistmz &w) {
        // The flag is read when this step runs, not when `repairs` is built at program start. For
        // other users the tool and the box keep the state the window gave them.
        if (GSession().UtenteService) {
            // "Forza" and the reset
            w.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(3).setEnabled(true);
            w.Check1->setEnabled(true);
        }
    }),
    .hourglass = false,
};

} // namespace

QList<MainCommand> maintenanceCommands()
{
    return {opens(QStringLiteral("Sistemazioni"), {}, repairs)};
}
