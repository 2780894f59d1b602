#include "analytics/frmMovAna.h"

#include "core/ErrorBox.h"
#include "core/NotAvailable.h"
#include "core/ToolbarPictures.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"

#include <QTabWidget>

frmMovAna::frmMovAna(QWidget *parent)
    : WorkWindow(QStringLiteral("frmMovAna"), QStringLiteral("Movimenti Analitici"), parent)
{
    ActiveBar22 = addToolbar(QStringLiteral("ActiveBar22"),
                             {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Scarica"),
                              QStringLiteral("Dati Cont."), QStringLiteral("Ricerca"), QStringLiteral("BI"),
                              QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    const QString amount = QStringLiteral("#,###.#0");
    setPage(SSTab1, 0);
    MaskEdBox3 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"));
    MaskEdBox3->setToolTipText(QStringLiteral("Ricerca per ..."));
    DatMov = addDataControl(QStringLiteral("DatMov"));
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("NUMERO"), QStringLiteral("Num.")},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                       {QStringLiteral("CAUSALE"), QStringLiteral("Causale")},
                       {QStringLiteral("TIPOCAUS"), QStringLiteral("Tipo")},
                       {QStringLiteral("TOTXXX"), QStringLiteral("Totale"), amount},
                       {QStringLiteral("NOMINATIVO"), QStringLiteral("Cliente/Fornitore")}});
    setPage(SSTab1, 1);
    DatMovv = addDataControl(QStringLiteral("DatMovv"));
    GridMovv = addGrid(QStringLiteral("GridMovv"), DatMovv,
                       {{QStringLiteral("NUMCONTO"), QStringLiteral("Conto P.N.")},
                        {QStringLiteral("CODCONTO"), QStringLiteral("Codice")},
                        {QStringLiteral("DESCR1"), QStringLiteral("Voce di Spesa/Ricavo")},
                        {QStringLiteral("CODCENTROC"), QStringLiteral("Cod.")},
                        {QStringLiteral("CENTRO"), QStringLiteral("Centro")},
                        {QStringLiteral("DATACONS"), QStringLiteral("Data Comp."), QStringLiteral("0#-##-##")},
                        {QStringLiteral("PREZZ_VEND"), QStringLiteral("Totale"), amount},
                        {QStringLiteral("VALPERC"), QStringLiteral("Val. %"), amount},
                        {QStringLiteral("VALQTA"), QStringLiteral("Val. Q.tà"), amount},
                        {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    setPage(nullptr, 0);
    toolsNotAvailable(ActiveBar22);
}

void frmMovAna::CaricaIcone()
{
    try {
        IconList icons;
        icons[0] = QStringLiteral("Crea,New");
        icons[1] = QStringLiteral("Cancella,Delete");
        icons[2] = QStringLiteral("Ricerca,Search");
        ActBarIco(ActiveBar22, QString(), icons, 1);
        icons = {};
        icons[0] = QStringLiteral("Scarica,Download");
        icons[1] = QStringLiteral("Dati Cont.,Data");
        icons[2] = QStringLiteral("Stampa,Print");
        icons[3] = QStringLiteral("Uscita,Exit");
        ActBarIco(ActiveBar22, QString(), icons, 0);
        icons = {};
        icons[0] = QStringLiteral("BI,BI");
        ActBarIco(ActiveBar22, QString(), icons, 3);
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. CaricaIcone()"));
    }
}

QList<WorkWindow::MainTool> frmMovAna::toolsToEnable() const
{
    // A window of the posting engine ("Analitica") leaves the main window's tools alone.
    if (Tag() != QLatin1String("Movimenti Analitici"))
        return {};
    return {{QStringLiteral("Movimenti Analitici"), QStringLiteral("Movimenti Analitici")},
            {QStringLiteral("zToolbarC"), QStringLiteral("Movimenti Analitici")}};
}
