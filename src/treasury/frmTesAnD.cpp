#include "treasury/frmTesAnD.h"

#include "platform/ui/DataCombo.h"
#include "platform/ui/DataControl.h"

namespace
{
const QString amount = QStringLiteral("#,###.#0");
}

frmTesAnD::frmTesAnD(QWidget *parent)
    : TreasuryAnalysisWindow(QStringLiteral("frmTesAnD"), QStringLiteral("Analisi Disponibilità Risorse"),
                             {{QStringLiteral("PERIODO"), QStringLiteral("Periodo")},
                              {QStringLiteral("ENTRATA"), QStringLiteral("Entrate"), amount},
                              {QStringLiteral("USCITA"), QStringLiteral("Uscite"), amount},
                              {QStringLiteral("SALDO"), QStringLiteral("Saldo"), amount},
                              {QStringLiteral("DISPONIB"), QStringLiteral("Disponibilità"), amount}},
                             parent)
{
    DatBanche = addDataControl(QStringLiteral("DatBanche"));
    DatBanche->hide();
    DBCombo1 = addControl<ui::DataCombo>(QStringLiteral("DBCombo1"));
    DBCombo1->setRowSource(DatBanche);
    DBCombo1->setListField(QStringLiteral("NOMINATIVO"));
}
