#include "shell/frmConf.h"

#include "platform/ui/CommandBar.h"
#include "platform/ui/DataCombo.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MaskEdBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

frmConf::frmConf(QWidget *parent) : WorkWindow(QStringLiteral("frmConf"), QStringLiteral("Configurazione"), parent)
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"),
                              {QStringLiteral("Other"), QStringLiteral("ToDoList"), QStringLiteral("Stampa"),
                               QStringLiteral("Info Tecniche"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Generale"), QStringLiteral(" Agenzia, Tickets")});
    setPage(SSTab1, 0);
    DatAZ = addDataControl(QStringLiteral("DatAZ"));
    DatAZ->hide();
    DBCombo3 = addControl<ui::DataCombo>(QStringLiteral("DBCombo3"));
    DBCombo3->setRowSource(DatAZ);
    DBCombo3->setListField(QStringLiteral("TIPO"));
    MaskEdBox104 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox104"));
    MaskEdBox104->setMask(QStringLiteral("##-##-##"));
    DatAnni = addDataControl(QStringLiteral("DatAnni"));
    DatAnni->hide();
    Text2 = addControl<QLineEdit>(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    VScroll1 = addControl<QScrollBar>(QStringLiteral("VScroll1"));
    DatConf = addDataControl(QStringLiteral("DatConf"));
    MaskEdBox1 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"));
    MaskEdBox1->setDataSource(DatConf);
    MaskEdBox1->setDataField(QStringLiteral("RITARDO"));
    Label10 = addControl<QLabel>(QStringLiteral("Label10"));
    Label10->setText(QStringLiteral("Sistemazioni"));
    Label1 = addControl<QLabel>(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("gg."));
    Check6 = addControl<QCheckBox>(QStringLiteral("Check6"));
    Check6->setText(QStringLiteral("Ricerca <Tab>"));
    Check5 = addControl<QCheckBox>(QStringLiteral("Check5"));
    Check5->setText(QStringLiteral("Ricerca <Tab> (Rilevamento Tempi)"));
    Command4 = addControl<QPushButton>(QStringLiteral("Command4"));
    setPage(nullptr, 0);
    setToolsToEnable({{QStringLiteral("Impostazioni"), QStringLiteral("Configura")}});
}
