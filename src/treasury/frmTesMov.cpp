#include "treasury/frmTesMov.h"

#include "core/ErrorBox.h"
#include "core/Globals.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/NotAvailable.h"
#include "core/ToolbarPictures.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataCombo.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"

#include <QComboBox>
#include <QTabWidget>

frmTesMov::frmTesMov(QWidget *parent)
    : WorkWindow(QStringLiteral("frmTesMov"), QStringLiteral("Movimenti Bancari"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Importa Flussi"),
                              QStringLiteral("Dati Cont."), QStringLiteral("Ricerca"), QStringLiteral("ISA"),
                              QStringLiteral("ISS"), QStringLiteral("ISB"), QStringLiteral("Tesoreria"),
                              QStringLiteral("BI"), QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("ISA")).setChecked(true);
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    Combo1 = addControl<QComboBox>(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("Selezionare l'Esercizio ..."));
    Combo2 = addControl<QComboBox>(QStringLiteral("Combo2"));
    Combo2->setToolTip(QStringLiteral("Ordina per Data, Banca, Causale, Classif. o ..."));
    Combo2->addItems({QStringLiteral("... per Data Valuta"), QStringLiteral("... per Scadenza"),
                      QStringLiteral("... per Data Estinz."), QStringLiteral("... per Data"),
                      QStringLiteral("... Ordine naturale!")});
    DatBanche = addDataControl(QStringLiteral("DatBanche"));
    DatBanche->hide();
    DBCombo1 = addControl<ui::DataCombo>(QStringLiteral("DBCombo1"));
    DBCombo1->setRowSource(DatBanche);
    DBCombo1->setListField(QStringLiteral("NOMINATIVO"));
    MaskEdBox40 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox40"));
    MaskEdBox40->setToolTipText(QStringLiteral("Ricerca per N° Movimento"));
    DatMov = addDataControl(QStringLiteral("DatMov"));
    const QString amount = QStringLiteral("#,###.#0");
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("RUN"), QStringLiteral("Spnt")},
                       {QStringLiteral("DATAV"), QStringLiteral("Valuta"), QStringLiteral("0#-##-##")},
                       {QStringLiteral("CAUSALE"), QStringLiteral("Causale")},
                       {QStringLiteral("CLASSIF"), QStringLiteral("Classificazione")},
                       {QStringLiteral("BANCA"), QStringLiteral("Risorsa")},
                       {QStringLiteral("VALUTA"), QStringLiteral("Valuta")},
                       {QStringLiteral("ENTRATA"), QStringLiteral("Entrata"), amount},
                       {QStringLiteral("USCITA"), QStringLiteral("Uscita"), amount},
                       {QStringLiteral("NOMIN_CF"), QStringLiteral("Soggetto")}});
    // The tick column is shown only in the tick list.
    GridMov->Columns(0).setVisible(false);
    setPage(nullptr, 0);
    // The movements' entry, tick-off, search and prints come with the treasury's own work.
    toolsNotAvailable(ActiveBar21);
}

void frmTesMov::CaricaIcone()
{
    try {
        IconList icons;
        icons[0] = QStringLiteral("Crea,New");
        icons[1] = QStringLiteral("Cancella,Delete");
        icons[2] = QStringLiteral("Ricerca,Search");
        ActBarIco(ActiveBar21, QString(), icons, 1);
        icons = {};
        const QStringList list0 = {QStringLiteral("Importa Flussi,Download"),
                                   QStringLiteral("Dati Cont.,Data"),
                                   QStringLiteral("ISA,Legend"),
                                   QStringLiteral("ISS,Legend"),
                                   QStringLiteral("ISB,Legend"),
                                   QStringLiteral("Tesoreria,Bank"),
                                   QStringLiteral("Stampa,Print"),
                                   QStringLiteral("Uscita,Exit")};
        for (int i = 0; i < list0.size(); ++i)
            icons[i] = list0[i];
        ActBarIco(ActiveBar21, QString(), icons, 0);
        icons = {};
        icons[0] = QStringLiteral("BI,BI");
        ActBarIco(ActiveBar21, QString(), icons, 3);
        DizionCmbBx(240, 1, Combo2);
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. CaricaIcone()"));
    }
}

void frmTesMov::ImpFlus(short)
{
    // The forecast rebuild comes with the treasury's own work: until then the command says
    // so and the list stays as it was read.
    answerNotAvailable();
}

void frmTesMov::Form_Unload()
{
    try {
        G().Finestre.remove(QStringLiteral("Settemila"));
        if (Tag() != QLatin1String("Tesoreria") && mainCaptionIsThisProgram()) {
            if (Tag().startsWith(QLatin1String("Movimenti")))
                setMainToolEnabled(QStringLiteral("Movimenti Bancari"), QStringLiteral("Importa Flussi ..."), true);
            const QStringList bands = {QStringLiteral("Movimenti Bancari"), QStringLiteral("zToolbarT")};
            setMainToolEnabled(bands, QStringLiteral("Movimenti Tesoreria"), true);
            setMainToolEnabled(bands, QStringLiteral("Spunta Movimenti"), true);
        }
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. Form_Unload()"));
    }
}
