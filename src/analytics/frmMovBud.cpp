#include "analytics/frmMovBud.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/MaskEdBox.h"

#include <QComboBox>
#include <QLineEdit>

frmMovBud::frmMovBud(QWidget *parent)
    : WorkWindow(QStringLiteral("frmMovBud"), QStringLiteral("Auto-Movimenti Analitici ..."), parent)
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"), {QStringLiteral("Run"), QStringLiteral("Stampa"),
                                                               QStringLiteral("BI"), QStringLiteral("Uscita")});
    Combo1 = addControl<QComboBox>(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("Movimenti Analitici"), QStringLiteral("Budget")});
    Combo2 = addControl<QComboBox>(QStringLiteral("Combo2"));
    Combo2->addItems({QStringLiteral("Commesse Cliente"), QStringLiteral("Movimenti di Magazzino"),
                      QStringLiteral("Ordini Cliente"), QStringLiteral("Ordini Fornitore")});
    MaskEdBox4 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"));
    MaskEdBox4->setMask(QStringLiteral("##-##-##"));
    MaskEdBox5 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox5"));
    MaskEdBox5->setMask(QStringLiteral("##-##-##"));
    MaskEdBox1 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"));
    MaskEdBox2 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"));
    Text2 = addControl<QLineEdit>(QStringLiteral("Text2"));
    toolsNotAvailable(ActiveBarPrc);
}
