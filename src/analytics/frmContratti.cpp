#include "analytics/frmContratti.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"

#include <QTabWidget>

frmContratti::frmContratti(QWidget *parent)
    : WorkWindow(QStringLiteral("frmContratti"), QStringLiteral("Contratti"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Evasione"),
                              QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    DatMov = addDataControl(QStringLiteral("DatMov"));
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("RUN"), QStringLiteral("Run")},
                       {QStringLiteral("NUMERO"), QStringLiteral("Num.")},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                       {QStringLiteral("CONTRATTO"), QStringLiteral("Descrizione")},
                       {QStringLiteral("PERIODO"), QStringLiteral("Periodo")}});
    setPage(SSTab1, 1);
    DatMovv = addDataControl(QStringLiteral("DatMovv"));
    GridMovv = addGrid(QStringLiteral("GridMovv"), DatMovv,
                       {{QStringLiteral("CODCONTO"), QStringLiteral("Codice")},
                        {QStringLiteral("DESCR1"), QStringLiteral("Voce di Spesa/Ricavo")},
                        {QStringLiteral("CODCENTROC"), QStringLiteral("Cod.")},
                        {QStringLiteral("CENTRO"), QStringLiteral("Centro")},
                        {QStringLiteral("DATACONS"), QStringLiteral("Data Comp."), QStringLiteral("0#-##-##")},
                        {QStringLiteral("PREZZ_VEND"), QStringLiteral("Totale"), QStringLiteral("#,###.#0")},
                        {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    setPage(nullptr, 0);
    toolsNotAvailable(ActiveBar21);
}
