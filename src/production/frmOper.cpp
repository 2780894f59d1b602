#include "production/frmOper.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"

#include <QTabWidget>

frmOper::frmOper(QWidget *parent) : WorkWindow(QStringLiteral("frmOper"), QStringLiteral("Operatori"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("Crea"), QStringLiteral("Cancella"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    MaskEdBox2 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"));
    MaskEdBox2->setToolTipText(QStringLiteral("Ricerca per ..."));
    DatOper = addDataControl(QStringLiteral("DatOper"));
    GridOper = addGrid(QStringLiteral("GridOper"), DatOper,
                       {{QStringLiteral("CODICE"), QStringLiteral("Codice")},
                        {QStringLiteral("NOMINATIVO"), QStringLiteral("Nominativo")}});
    setPage(SSTab1, 1);
    MaskEdBox1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"), QStringLiteral("Costo Unitario"));
    MaskEdBox1->setDataField(QStringLiteral("COSTUNIT"));
    setPage(nullptr, 0);
    toolsNotAvailable(ActiveBar21);
}
