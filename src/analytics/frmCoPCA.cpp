#include "analytics/frmCoPCA.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"

#include <QLineEdit>
#include <QTabWidget>

frmCoPCA::frmCoPCA(QWidget *parent)
    : WorkWindow(QStringLiteral("frmCoPCA"), QStringLiteral("Piano dei Conti Analitico"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Ricerca"),
                              QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    MaskEdBox1 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"));
    MaskEdBox1->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox11 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox11"));
    MaskEdBox11->setToolTipText(QStringLiteral("Ricerca per ..."));
    DatPCA = addDataControl(QStringLiteral("DatPCA"));
    GridPCA = addGrid(QStringLiteral("GridPCA"), DatPCA,
                      {{QStringLiteral("CODCONTO"), QStringLiteral("Codice")},
                       {QStringLiteral("DESCR1"), QStringLiteral("Descrizione")},
                       {QStringLiteral("CODCENTROC"), QStringLiteral("Centro")}});
    setPage(SSTab1, 1);
    DatCdC = addDataControl(QStringLiteral("DatCdC"));
    Text5 = addControl<QLineEdit>(QStringLiteral("Text5"));
    setPage(nullptr, 0);
    // The chart's entry and search come with the analytics' own work; its print is the window's.
    toolsNotAvailable(ActiveBar21, {QStringLiteral("Stampa")});
}
