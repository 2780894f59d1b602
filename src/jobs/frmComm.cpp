#include "jobs/frmComm.h"

#include "core/DatabaseServices.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/NotAvailable.h"
#include "core/ProgramTexts.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"
#include "platform/ui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

frmComm::frmComm(QWidget *parent) : WorkWindow(QStringLiteral("frmComm"), QStringLiteral("Gestione Commesse"), parent)
{
    ActiveBar22 = addToolbar(QStringLiteral("ActiveBar22"),
                             {QStringLiteral("Nuova"), QStringLiteral("Cancella"), QStringLiteral("Duplica"),
                              QStringLiteral("Evasione"), QStringLiteral("Calcola"), QStringLiteral("Ricerca"),
                              QStringLiteral("Stampa"), QStringLiteral("Uscita"), QStringLiteral("|")});
    ui::Band &main = ActiveBar22->Bands(QStringLiteral("Principale"));
    main.addTool(QStringLiteral("Ricalcolo Mov.to"));
    main.addTool(QStringLiteral("Anno"), ui::ComboBoxTool).setToolTipText(QStringLiteral("Anno di riferimento"));
    ui::Tool &target = main.addTool(QStringLiteral("Anno Dest."), ui::ComboBoxTool);
    target.setVisible(false);
    main.addTool(QStringLiteral("Gruppo"), ui::ComboBoxTool);
    main.addSeparator();
    main.addTool(QStringLiteral("Stato"), ui::ComboBoxTool);
    main.addTool(QStringLiteral("Visto"), ui::ComboBoxTool);

    vrf = addControl<QLineEdit>(QStringLiteral("vrf"));
    vrf->setText(QStringLiteral("3000"));
    vrf->hide();
    RifCli = addControl<QLineEdit>(QStringLiteral("RifCli"));
    RifCli->hide();
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    DatMov = addDataControl(QStringLiteral("DatMov"));
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("NUMERO_DOC"), QStringLiteral("Num.")},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                       {QStringLiteral("EVASO"), QStringLiteral("Stato")},
                       {QStringLiteral("CODDES"), QStringLiteral("Codice")},
                       {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione")},
                       {QStringLiteral("NOMIN_CF"), QStringLiteral("Cliente")},
                       {QStringLiteral("CODPROD"), QStringLiteral("Codice Prodotto")}});
    Command8 = addControl<QPushButton>(QStringLiteral("Command8"));
    Command1 = addControl<QPushButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("Non Conformità"));
    Command1->hide();
    setPage(SSTab1, 1);
    // The toolbars of the detail tab, placed on it, whose tools sit at the positions the code
    // addresses them by: an empty name leaves a separator at that position.
    const auto addPageToolbar = [this](const QString &name, const QStringList &tools) {
        auto *bar = addControl<ui::CommandBar>(name);
        ui::Band &band = bar->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
        for (const QString &tool : tools) {
            if (tool.isEmpty())
                band.addSeparator();
            else
                band.addTool(tool);
        }
        connect(bar, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) { onToolClick(tool); });
        return bar;
    };
    ActiveBar21 =
        addPageToolbar(QStringLiteral("ActiveBar21"),
                       {QStringLiteral("Allegati"), QStringLiteral("Note"), QStringLiteral("Note Offerta"),
                        QStringLiteral("Calcola"), QStringLiteral("Dati Trasp."), QStringLiteral("Dati Cont."),
                        QStringLiteral("Totali"), QString(), QStringLiteral("L.S."), QStringLiteral("Scadenz."),
                        QStringLiteral("Scadenzario"), QString(), QStringLiteral("Calcola Prezzi Acq.")});
    ActiveBar23 = addPageToolbar(QStringLiteral("ActiveBar23"),
                                 {QStringLiteral("Lista Prelievo"), QStringLiteral("Scheda Prodotto"),
                                  QStringLiteral("Calcola Medie"), QStringLiteral("Varie")});
    Label1 = addControl<QLabel>(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Rif. Ns. Ordine"));
    Label1->hide();
    MaskEdBox1 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"));
    MaskEdBox1->hide();
    Label16 = addControl<QLabel>(QStringLiteral("Label16"));
    Label16->setText(QStringLiteral("Rif. Ns. Offerta"));
    Combo3 = addControl<QComboBox>(QStringLiteral("Combo3"));
    ActiveBarPP = addPageToolbar(QStringLiteral("ActiveBarPP"),
                                 {QStringLiteral("Spazio"), QStringLiteral("Cancella"), QStringLiteral("Articoli"),
                                  QStringLiteral("Note"), QStringLiteral("Dettaglio Riga"),
                                  QStringLiteral("Lavorazioni"), QStringLiteral("Etichette"),
                                  QStringLiteral("Auto Art."), QStringLiteral("Evasa"), QStringLiteral("Esclusa"),
                                  QStringLiteral("Inversione"), QStringLiteral("Back-Order"), QStringLiteral("BI")});
    DatMovv = addDataControl(QStringLiteral("DatMovv"));
    GridMovv = addGrid(QStringLiteral("GridMovv"), DatMovv, {{QStringLiteral("NUMERO_DOC"), QStringLiteral("Num.")}});
    GridMovv->setHoldLayout(false);
    setPage(nullptr, 0);
    // The jobs' entry, fulfilment, totals, rows and prints come with the jobs' own work.
    for (ui::CommandBar *bar : {ActiveBar22, ActiveBar21, ActiveBar23, ActiveBarPP})
        toolsNotAvailable(bar);
    buttonsNotAvailable({Command8, Command1});

    // Initialisation: the years of the jobs' tables, newest first.
    ELabAnnTbs(QStringLiteral("COMMESSE"), QStringLiteral("SubString(Name, 1, 6) = 'tbComm'"));
    ui::Tool &years = main.Tools(QStringLiteral("Anno"));
    for (const QString &year : GSession().ElencoAnniTb) {
        if (year.isEmpty())
            break;
        years.CBAddItem(year);
        target.CBAddItem(year);
    }
    if (years.CBListCount() > 0) {
        years.setCBListIndex(0);
    } else {
        ui::MsgBox(DizionMsg(411), ui::vbInformation, zavroTitle);
        ActiveBar22->setEnabled(false);
        SSTab1->setEnabled(false);
    }
}

void frmComm::Form_Activate()
{
    const QString year = ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Anno")).Text();
    const QString yy = year.isEmpty() ? GSession().AnnoTab : year.right(2);
    const bool quote = vrf->text() == QLatin1String("3001");
    TBCom = (quote ? QStringLiteral("tbPrv") : QStringLiteral("tbCom")) + yy;
    TBComm = (quote ? QStringLiteral("tbPrvv") : QStringLiteral("tbComm")) + yy;
    TBDocc = TBCom.mid(2, 1) + yy;
}

QList<WorkWindow::MainTool> frmComm::toolsToEnable() const
{
    const QString tool =
        vrf->text() == QLatin1String("3001") ? QStringLiteral("Preventivi Produz.") : QStringLiteral("Commesse");
    if (Tag() == QLatin1String("Gestione Commesse Analitiche"))
        return {{QStringLiteral("Movimenti Analitici"), tool}, {QStringLiteral("zToolbarC"), tool}};
    if (Tag() == QLatin1String("Gestione Commesse") || Tag() == QLatin1String("Gestione Preventivi"))
        return {{QStringLiteral("Produzione"), tool}, {QStringLiteral("zToolbar1"), tool}};
    return {{QStringLiteral("Contratti"), tool}};
}

void frmComm::showNameFilter(bool active)
{
    if (auto *check = findChild<QCheckBox *>(QStringLiteral("Check1")))
        check->setChecked(active);
    if (auto *bar = findChild<ui::CommandBar *>(QStringLiteral("ActiveBarPrc")); bar && bar->ToolCount() > 0)
        bar->Tools(0).setEnabled(!active);
}
