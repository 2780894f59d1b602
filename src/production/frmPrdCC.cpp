#include "production/frmPrdCC.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"

#include <QTabWidget>

frmPrdCC::frmPrdCC(QWidget *parent) : WorkWindow(QStringLiteral("frmPrdCC"), QStringLiteral("Centri di Lavoro"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("Crea"), QStringLiteral("Cancella"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    MaskEdBox25 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox25"));
    MaskEdBox25->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox26 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox26"));
    DatCC = addDataControl(QStringLiteral("DatCC"));
    GridCC = addGrid(QStringLiteral("GridCC"), DatCC,
                     {{QStringLiteral("CODICE"), QStringLiteral("Cod.")},
                      {QStringLiteral("DESCRIZION"), QStringLiteral("Centro di Lavoro")},
                      {QStringLiteral("UNITA_MIS1"), QStringLiteral("U.M.")}});
    setPage(SSTab1, 1);
    ui::MaskEdBox **costs[] = {&MaskEdBox6, &MaskEdBox8, &MaskEdBox10, &MaskEdBox12, &MaskEdBox14};
    int number = 6;
    for (ui::MaskEdBox **box : costs) {
        *box = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox") + QString::number(number));
        number += 2;
    }
    DatMov = addDataControl(QStringLiteral("DatMov"));
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("CODICE_CF"), QStringLiteral("Cod.Cli.")},
                       {QStringLiteral("SCON_RICAR"), QStringLiteral("Sc./Ric. %"), QStringLiteral("#,###.#0")},
                       {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    setPage(nullptr, 0);
    toolsNotAvailable(ActiveBar21);
}
