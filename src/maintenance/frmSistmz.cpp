#include "maintenance/frmSistmz.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"

#include <QCheckBox>

frmSistmz::frmSistmz(QWidget *parent) : WorkWindow(QStringLiteral("frmSistmz"), QStringLiteral("Sistemazioni"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Backup"), QStringLiteral("Ripristino"), QStringLiteral("Verifica"),
                              QStringLiteral("Conferma"), QStringLiteral("Uscita")});
    ActiveBar21->Bands(QStringLiteral("Principale")).Tools(3).setEnabled(false);
    Check1 = addControl<QCheckBox>(QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("Azzera tutti i dati"));
    Check1->setEnabled(false);
    Check2 = addControl<QCheckBox>(QStringLiteral("Check2"));
    Check3 = addControl<QCheckBox>(QStringLiteral("Check3"));
    Check4 = addControl<QCheckBox>(QStringLiteral("Check4"));
    // Backup, restore, checks and clearing come with the maintenance's own work.
    toolsNotAvailable(ActiveBar21);
}
