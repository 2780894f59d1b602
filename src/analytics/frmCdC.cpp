#include "analytics/frmCdC.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QTabWidget>

frmCdC::frmCdC(QWidget *parent) : WorkWindow(QStringLiteral("frmCdC"), QStringLiteral("Centri di Costo/Ricavo"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("Crea"), QStringLiteral("Cancella"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    DatCdC = addDataControl(QStringLiteral("DatCdC"));
    GridCdC = addGrid(QStringLiteral("GridCdC"), DatCdC,
                      {{QStringLiteral("NUMERO"), QStringLiteral("Cod.")},
                       {QStringLiteral("CENTRO"), QStringLiteral("Centro")},
                       {QStringLiteral("TIPOATTIV"), QStringLiteral("Tipo di Attivita'")}});
    setPage(SSTab1, 1);
    Combo1 = addControl<QComboBox>(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->addItems({QStringLiteral("PRODUZIONE"), QStringLiteral("AUSILIARIO"), QStringLiteral("SERVIZIO"),
                      QStringLiteral("FUNZIONALE")});
    setPage(nullptr, 0);
    toolsNotAvailable(ActiveBar21);
}
