#include "treasury/frmCausTes.h"

#include "printing/ListPrint.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"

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
    // Closing enables the command's tool again in both bands.
    setToolsToEnable({{QStringLiteral("Piano dei Conti + Causali"), QStringLiteral("Causali Tesoreria")},
                      {QStringLiteral("zToolbarT"), QStringLiteral("Causali Tesoreria")}});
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
