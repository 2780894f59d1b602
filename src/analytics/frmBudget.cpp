#include "analytics/frmBudget.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/Globals.h"
#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"
#include "platform/ui/MousePointer.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>

frmBudget::frmBudget(QWidget *parent)
    : WorkWindow(QStringLiteral("frmBudget"), QStringLiteral("Gestione Budget"), parent)
{
    ActiveBar21 =
        addToolbar(QStringLiteral("ActiveBar21"),
                   {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Scarica"), QStringLiteral("|"),
                    QStringLiteral("BI"), QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    MaskEdBox1 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"));
    MaskEdBox2 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"));
    Text1 = addControl<QLineEdit>(QStringLiteral("Text1"));
    MaskEdBox5 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox5"));
    MaskEdBox5->setMask(QStringLiteral("##-##-##"));
    MaskEdBox6 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox6"));
    MaskEdBox6->setMask(QStringLiteral("##-##-##"));
    MaskEdBox3 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"));
    MaskEdBox3->setMask(QStringLiteral("##"));
    MaskEdBox3->setToolTipText(QStringLiteral("Mesi da esplodere"));
    Combo2 = addControl<QComboBox>(QStringLiteral("Combo2"));
    Combo2->addItems({QStringLiteral("Voce di Spesa"), QStringLiteral("Centro di Costo"), QStringLiteral("per Data")});
    DatBud = addDataControl(QStringLiteral("DatBud"));
    const QString amount = QStringLiteral("#,###.#0");
    GridBud = addGrid(QStringLiteral("GridBud"), DatBud,
                      {{QStringLiteral("CODCONTO"), QStringLiteral("Codice")},
                       {QStringLiteral("DESCR1"), QStringLiteral("Voce di Spesa/Ricavo")},
                       {QStringLiteral("CODCENTROC"), QStringLiteral("Cod.")},
                       {QStringLiteral("CENTRO"), QStringLiteral("Centro")},
                       {QStringLiteral("DATACONS"), QStringLiteral("Data Comp."), QStringLiteral("0#-##-##")},
                       {QStringLiteral("PREZZ_VEND"), QStringLiteral("Totale"), amount},
                       {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    ActiveBar31 =
        addToolbar(QStringLiteral("ActiveBar31"), {QStringLiteral("PdC Analitico"), QStringLiteral("Centri")});
    ui::Band &lower = ActiveBar31->Bands(QStringLiteral("Principale"));
    lower.addTool(QStringLiteral("CR"), ui::ComboBoxTool, QStringLiteral("Costo/Ricavo"));
    lower.addTool(QStringLiteral("Esegui")).setToolTipText(QStringLiteral("Applica criteri di selezione"));
    // The lower toolbar sits under the grid.
    layout()->removeWidget(ActiveBar31);
    static_cast<QBoxLayout *>(layout())->addWidget(ActiveBar31);
    // The budgets' entry and the selection by period, account, centre and kind ("Esegui")
    // come with the budgets' own work.
    toolsNotAvailable(ActiveBar21);
    toolsNotAvailable(ActiveBar31);
}

void frmBudget::Esegui()
{
    // The list the window opens with: every budget row in the chosen order. The selection by
    // period, account, centre and kind (the tool "Esegui") comes with the budgets' own work.
    ui::setMousePointerHourglass();
    static const char *const orders[] = {"CODCONTO, CODCENTROC, NUMERO", "CODCENTROC, CODCONTO, NUMERO",
                                         "DATACONS, CODCONTO, CODCENTROC"};
    const int choice = qBound(0, Combo2->currentIndex(), 2);
    QueryDB2(DatBud, QStringLiteral("tbXBudget"), QString(), QString::fromLatin1(orders[choice]));
    db::RecordsetPtr rows = DatBud->Recordset();
    if (rows && rows->RecordCount() > 0 && !G().FastExe)
        rows->MoveLast();
    MsgErrore0(PendingError());
}
