#include "treasury/frmTesMovC.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"

#include <QTabWidget>

frmTesMovC::frmTesMovC(QWidget *parent) : WorkWindow(QStringLiteral("frmTesMovC"), QStringLiteral("Contratti"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Evasione"),
                              QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    DatMov = addDataControl(QStringLiteral("DatMov"));
    const QString amount = QStringLiteral("#,###.#0");
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("RUN"), QStringLiteral("Run")},
                       {QStringLiteral("NUMERO"), QStringLiteral("Num.")},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                       {QStringLiteral("CAUSALE"), QStringLiteral("Causale")},
                       {QStringLiteral("CLASSIF"), QStringLiteral("Classificazione")},
                       {QStringLiteral("BANCA"), QStringLiteral("Risorsa")},
                       {QStringLiteral("VALUTA"), QStringLiteral("Valuta")},
                       {QStringLiteral("ENTRATA"), QStringLiteral("Entrata"), amount},
                       {QStringLiteral("USCITA"), QStringLiteral("Uscita"), amount}});
    setPage(nullptr, 0);
    toolsNotAvailable(ActiveBar21);
}
