#include "treasury/frmCausTes.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"
#include "printing/ListPrint.h"

#include <QTabWidget>

frmCausTes::frmCausTes(QWidget *parent)
    : WorkWindow(QStringLiteral("frmCausTes"), QStringLiteral("Causali Tesoreria"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("Crea"), QStringLiteral("Cancella"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    MaskEdBox11 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox11"));
    MaskEdBox11->setToolTipText(QStringLiteral("Ricerca per ..."));
    DatCaus = addDataControl(QStringLiteral("DatCaus"));
    GridCaus = addGrid(
        QStringLiteral("GridCaus"), DatCaus,
        {{QStringLiteral("NUMERO"), QStringLiteral("Cod.")}, {QStringLiteral("CAUSALE"), QStringLiteral("Causale")}});
    setPage(SSTab1, 1);
    DatCauss = addDataControl(QStringLiteral("DatCauss"));
    GridCauss = addGrid(QStringLiteral("GridCauss"), DatCauss,
                        {{QStringLiteral("NUMCLAS"), QStringLiteral("Cod.")},
                         {QStringLiteral("CLASSIF"), QStringLiteral("Classificazione")}});
    setPage(nullptr, 0);
    // The causals' entry comes with the treasury's own work; their print is the window's.
    toolsNotAvailable(ActiveBar21, {QStringLiteral("Stampa")});
}

// "Stampa": the report of the list on the list tab, the window's image on the detail tab.
void frmCausTes::onToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Stampa")) {
        printListOrWindow(this, SSTab1, QStringLiteral("CausTes.rpt"));
        return;
    }
    WorkWindow::onToolClick(tool);
}
