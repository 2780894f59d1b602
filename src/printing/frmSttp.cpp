#include "printing/frmSttp.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QTabWidget>

frmSttp::frmSttp(QWidget *parent)
    : WorkWindow(QStringLiteral("frmSttp"), QStringLiteral("Stampe Personalizzate"), parent)
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"),
                              {QStringLiteral("Nuova Stampa"), QStringLiteral("Cancella"), QStringLiteral("Duplica"),
                               QStringLiteral("Stampa"), QStringLiteral("BI"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    DatSttp = addDataControl(QStringLiteral("DatSttp"));
    GridSttp = addGrid(QStringLiteral("GridSttp"), DatSttp,
                       {{QStringLiteral("NOME"), QStringLiteral("Descrizione della stampa")},
                        {QStringLiteral("DATA1"), QStringLiteral("1° Data"), QStringLiteral("0#-##-##")},
                        {QStringLiteral("DATA2"), QStringLiteral("2° Data"), QStringLiteral("0#-##-##")},
                        {QStringLiteral("TIPOSW"), QStringLiteral("Tipo Sw")},
                        {QStringLiteral("TIPOMOD"), QStringLiteral("Tipo Md.")}});
    setPage(SSTab1, 1);
    Combo2 = addControl<QComboBox>(QStringLiteral("Combo2"));
    DatSttpp = addDataControl(QStringLiteral("DatSttpp"));
    GridSttpp = addGrid(QStringLiteral("GridSttpp"), DatSttpp,
                        {{QStringLiteral("TIPO"), QStringLiteral("Tipo")},
                         {QStringLiteral("VALORE"), QStringLiteral("Database, formula, ...")},
                         {QStringLiteral("TBFILE"), QStringLiteral("Tabella Rif.")},
                         {QStringLiteral("TBFILE1"), QStringLiteral("Tabella")},
                         {QStringLiteral("ANNO"), QStringLiteral("Anno")},
                         {QStringLiteral("VALORE1"), QStringLiteral("Valore")},
                         {QStringLiteral("TIPO1"), QStringLiteral("Tipo")}});
    setPage(nullptr, 0);
    toolsNotAvailable(ActiveBarPrc);
}

QList<WorkWindow::MainTool> frmSttp::toolsToEnable() const
{
    if (Tag().endsWith(QLatin1String("(Tesoreria)")))
        return {{QStringLiteral("Zavro Tesoreria"), QStringLiteral("Stampe Varie")}};
    if (Tag().endsWith(QStringLiteral("(Contabilità Analitica)")))
        return {{QStringLiteral("Zavro Contabilità Analitica"), QStringLiteral("Stampe Varie1")}};
    return {};
}
