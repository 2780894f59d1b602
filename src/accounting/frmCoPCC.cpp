#include "accounting/frmCoPCC.h"

#include "platform/ui/CommandBar.h"
#include "platform/ui/DataCombo.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"
#include "printing/ListPrint.h"

#include <QLabel>
#include <QTabWidget>

frmCoPCC::frmCoPCC(QWidget *parent)
    : WorkWindow(QStringLiteral("frmCoPCC"), QStringLiteral("Piano dei Conti Contabile"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Ricerca"), QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"),
                     {QStringLiteral("Elenco"), QStringLiteral("Scheda"), QStringLiteral("Ripartizione Analitica")});
    setPage(SSTab1, 0);
    MaskEdBox1 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"));
    MaskEdBox1->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox11 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox11"));
    MaskEdBox11->setToolTipText(QStringLiteral("Ricerca per ..."));
    DatPC = addDataControl(QStringLiteral("DatPC"));
    GridPC = addGrid(QStringLiteral("GridPC"), DatPC,
                     {{QStringLiteral("CODCONTO"), QStringLiteral("Codice")},
                      {QStringLiteral("DESCR1"), QStringLiteral("Descrizione del Conto")},
                      {QStringLiteral("DESCR2"), QString()},
                      {QStringLiteral("DESCR3"), QString()},
                      {QStringLiteral("DESCR4"), QString()}});
    setPage(SSTab1, 1);
    DatBil = addDataControl(QStringLiteral("DatBil"));
    DatBanche = addDataControl(QStringLiteral("DatBanche"));
    Label3 = addControl<QLabel>(QStringLiteral("Label3"));
    Label3->hide();
    DBCombo1 = addControl<ui::DataCombo>(QStringLiteral("DBCombo1"));
    DBCombo1->setRowSource(DatBanche);
    DBCombo1->setListField(QStringLiteral("NOMINATIVO"));
    DBCombo1->setBoundColumn(QStringLiteral("RIFBANCA"));
    DBCombo1->hide();
    setPage(SSTab1, 2);
    DatAna = addDataControl(QStringLiteral("DatAna"));
    GridAna = addGrid(QStringLiteral("GridAna"), DatAna,
                      {{QStringLiteral("CODCONTO1"), QStringLiteral("Codice")},
                       {QStringLiteral("DESCR1"), QStringLiteral("Voce di Spesa/Ricavo")},
                       {QStringLiteral("CODCENTROC"), QStringLiteral("Cod.")},
                       {QStringLiteral("CENTRO"), QStringLiteral("Centro")},
                       {QStringLiteral("VALPERC"), QStringLiteral("Val. %"), QStringLiteral("##.#0")},
                       {QStringLiteral("MESI"), QStringLiteral("Mesi")}});
    setPage(nullptr, 0);
    // Both commands that open this window get their tools back.
}

// "Stampa": the list as shown ("PConti.rpt", fed by the list's data control) on the list
// tab; the window's image on the others.
void frmCoPCC::onToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Stampa")) {
        StampData list;
        list.control = DatPC;
        printListOrWindow(this, SSTab1, QStringLiteral("PConti.rpt"), list);
        return;
    }
    WorkWindow::onToolClick(tool);
}
