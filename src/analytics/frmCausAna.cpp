#include "analytics/frmCausAna.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"

#include <QTabWidget>

frmCausAna::frmCausAna(QWidget *parent)
    : WorkWindow(QStringLiteral("frmCausAna"), QStringLiteral("Causali Analitiche"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("Crea"), QStringLiteral("Cancella"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    DatCaus = addDataControl(QStringLiteral("DatCaus"));
    GridCaus = addGrid(QStringLiteral("GridCaus"), DatCaus,
                       {{QStringLiteral("NUMERO"), QStringLiteral("Cod.")},
                        {QStringLiteral("CAUSALE"), QStringLiteral("Causale")},
                        {QStringLiteral("TIPOCAUS"), QStringLiteral("Tipo")}});
    setPage(nullptr, 0);
    toolsNotAvailable(ActiveBar21);
}
