#include "printing/frmSModuli.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataCombo.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"

frmSModuli::frmSModuli(QWidget *parent)
    : WorkWindow(QStringLiteral("frmSModuli"), QStringLiteral("Imposta Moduli"), parent)
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"),
                              {QStringLiteral("Nuovo"), QStringLiteral("Cancella"), QStringLiteral("Modulo"),
                               QStringLiteral("Sistema"), QStringLiteral("Settaggi"), QStringLiteral("Stampa"),
                               QStringLiteral("Selezione File"), QStringLiteral("Tipo Carattere"),
                               QStringLiteral("AiutoF"), QStringLiteral("Uscita")});
    DatConf1 = addDataControl(QStringLiteral("DatConf1"));
    DBCombo1 = addControl<ui::DataCombo>(QStringLiteral("DBCombo1"));
    DBCombo1->setRowSource(DatConf1);
    DatConf = addDataControl(QStringLiteral("DatConf"));
    DatModuli = addDataControl(QStringLiteral("DatModuli"));
    GridModuli = addGrid(
        QStringLiteral("GridModuli"), DatModuli,
        {{QStringLiteral("CNT0"), QStringLiteral("N.")}, {QStringLiteral("STRINGA1"), QStringLiteral("Campo")}});
    DatQL = addDataControl(QStringLiteral("DatQL"));
    GridQL =
        addGrid(QStringLiteral("GridQL"), DatQL,
                {{QStringLiteral("QTA"), QStringLiteral("Q.tà")}, {QStringLiteral("LETT"), QStringLiteral("Lett.")}});
    toolsNotAvailable(ActiveBarPrc);
}
