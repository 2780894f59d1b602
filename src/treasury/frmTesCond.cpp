#include "treasury/frmTesCond.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataCombo.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MaskEdBox.h"

#include <QComboBox>
#include <QTabWidget>

frmTesCond::frmTesCond(QWidget *parent) : WorkWindow(QStringLiteral("frmTesCond"), QStringLiteral("Condizioni"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Note Banca"), QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    DatBanche = addDataControl(QStringLiteral("DatBanche"));
    DBCombo1 = addControl<ui::DataCombo>(QStringLiteral("DBCombo1"));
    DBCombo1->setRowSource(DatBanche);
    DBCombo1->setListField(QStringLiteral("NOMINATIVO"));
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Condizioni"), QStringLiteral("Saldi")});
    setPage(SSTab1, 0);
    Combo3 = addControl<QComboBox>(QStringLiteral("Combo3"));
    Combo3->addItems({QStringLiteral("Mensile"), QStringLiteral("Trimestrale")});
    setPage(SSTab1, 1);
    DatConf = addDataControl(QStringLiteral("DatConf"));
    MaskEdBox30 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox30"));
    MaskEdBox30->setDataSource(DatConf);
    MaskEdBox30->setDataField(QStringLiteral("CASSA"));
    MaskEdBox31 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox31"));
    MaskEdBox31->setDataSource(DatConf);
    MaskEdBox31->setDataField(QStringLiteral("CASSAASS"));
    setPage(nullptr, 0);
    toolsNotAvailable(ActiveBar21);
}
