#include "treasury/frmClasTes.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "printing/ListPrint.h"

#include <QComboBox>
#include <QTabWidget>

frmClasTes::frmClasTes(QWidget *parent)
    : WorkWindow(QStringLiteral("frmClasTes"), QStringLiteral("Classificazioni"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("Crea"), QStringLiteral("Cancella"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    DatClas = addDataControl(QStringLiteral("DatClas"));
    GridClas = addGrid(QStringLiteral("GridClas"), DatClas,
                       {{QStringLiteral("NUMERO"), QStringLiteral("Cod.")},
                        {QStringLiteral("CLASSIF"), QStringLiteral("Classificazione")},
                        {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    setPage(SSTab1, 1);
    Combo1 = addLabelledControl<QComboBox>(QStringLiteral("Combo1"), QStringLiteral("Tasso"));
    Combo1->addItems({QStringLiteral("Tassi in C/C"), QStringLiteral("Tassi su Portaf.")});
    Combo2 = addLabelledControl<QComboBox>(QStringLiteral("Combo2"), QStringLiteral("Valute"));
    Combo2->addItems(
        {QStringLiteral("Assegni Piazza"), QStringLiteral("Assegni Fuori P."), QStringLiteral("Valuta R.B.")});
    Combo3 = addLabelledControl<QComboBox>(QStringLiteral("Combo3"), QStringLiteral("Spese-Costi"));
    Combo3->addItems({QStringLiteral("Fine anno"), QStringLiteral("Trimestr."), QStringLiteral("Min. Trim."),
                      QStringLiteral("Mensile"), QStringLiteral("Invio Estr.C/C"), QStringLiteral("Bolli per C/C"),
                      QStringLiteral("Bolli annuali"), QStringLiteral("R.B."), QStringLiteral("R.B. respinta"),
                      QStringLiteral("Operazione"), QStringLiteral("Operaz. Portaf."), QStringLiteral("Bonifico"),
                      QStringLiteral("Bonifico telem."), QStringLiteral("Carnet assegni"),
                      QStringLiteral("Assicurazione"), QStringLiteral("Sw banking")});
    setPage(nullptr, 0);
    // The classifications' entry comes with the treasury's own work; their print is the window's.
    toolsNotAvailable(ActiveBar21, {QStringLiteral("Stampa")});
}

// "Stampa": the report of the list on the list tab, the window's image on the detail tab.
void frmClasTes::onToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Stampa")) {
        printListOrWindow(this, SSTab1, QStringLiteral("ClasTes.rpt"));
        return;
    }
    WorkWindow::onToolClick(tool);
}
