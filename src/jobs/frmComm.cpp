/*
 * Builds and drives the jobs window: a list of jobs on the first page of SSTab1 and a card with
 * one job's header and lines on the second. DatMov serves both pages: enterCard replaces the list
 * with a single header row, OnOff and lockHeader turn that into a locked row when editing is asked
 * for, and leaveCard recomputes pending totals, writes, unlocks and runs the saved list statement
 * again. lockFlag_, cardShown_ and cardJob_ carry this state between handlers. DatMovv holds the
 * lines, reloaded by ElabVis. The text in vrf selects between two sets of tables.
 */
#include "jobs/frmComm.h"
#include "jobs/JobRecords.h"
#include "jobs/StampaComm.h"
#include "jobs/frmCommSP.h"
#include "jobs/frmCommVR.h"
#include "jobs/frmSqlComm1.h"
#include "jobs/frmVarie.h"
#include "printing/EtichSTMP.h"

#include "core/CommonRoutines.h"
#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalJobs.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/AddressText.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridEdits.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/TrafficLight.h"
#include "documents/engine/DocumentTotals.h"
#include "documents/engine/RowStates.h"
#include "documents/engine/WarehouseList.h"
#include "jobs/JobLineWindows.h"
#include "jobs/WorkCentreLines.h"
#include "jobs/engine/JobCaptions.h"
#include "jobs/engine/JobHeaderWrites.h"
#include "jobs/engine/JobLineCaptions.h"
#include "jobs/engine/JobLineCells.h"
#include "jobs/engine/JobListStatements.h"
#include "jobs/engine/JobPurchasePrices.h"
#include "jobs/engine/JobTotals.h"
#include "jobs/frmListS.h"
#include "lookup/DedicatedLists.h"
#include "lookup/PartyConfirmBranches.h"
#include "lookup/SeekCF.h"
#include "lookup/frmClientiSA.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "production/engine/NonConformity.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// The one band name shared by all the toolbars here: the page toolbars and the line toolbar are
// created with it, and later code reaches their tools through Bands(commBand). The main toolbar
// from addToolbar is looked up under the same name.
const QString commBand = QStringLiteral("Principale");
const QString commAmountFormat = QStringLiteral("#,###.#0");
const QString commPercentFormat = QStringLiteral("##.#0");

// The columns of the lines grid that the window addresses by number.
namespace commLineColumn
{
// These numbers count from 0 in the order in which the constructor lists the columns of GridMovv:
// TIPO is 0, CODICE 1, PREZZ_ACQU 6, FATMLT1 10, CODICE_IVA 13 and PREZZ_IVATO 14. Moving or
// inserting a column in that list shifts them, and the wrong columns would then be hidden or
// resized.
constexpr int code = 1;
constexpr int description = 2;
constexpr int firstPrice = 6;
constexpr int factor = 10;
constexpr int vatCode = 13;
constexpr int lastPrice = 14;
} // namespace commLineColumn

// A tool's tool tip, by name.
void commTip(ui::Band &band, const char *tool, const char *text)
{
    band.Tools(QString::fromUtf8(tool)).setToolTipText(QString::fromUtf8(text));
}

} // namespace

// The order of the work matters: the controls are made first, their handlers are connected next,
// and Form_Initialize and Form_Load come after both, because they fill lists and set widths
// through the members assigned here. Many lookups elsewhere go by tool number or column number, so
// the order in which tools and columns are added is part of the contract with the rest of the
// class.
frmComm::frmComm(QWidget *parent) : WorkWindow(QStringLiteral("frmComm"), QStringLiteral("Gestione Commesse"), parent)
{
    // The window opens at its least size and keeps it when resized: its lists fit the rest.
    resize(ui::twipsToPixelsSize(14000, 9300));
    setMinimumSize(ui::twipsToPixelsSize(14000, 9300) - QSize(8, 30));

    ActiveBar22 = addToolbar(QStringLiteral("ActiveBar22"),
                             {QStringLiteral("Nuova"), QStringLiteral("Cancella"), QStringLiteral("Duplica"),
                              QStringLiteral("Evasione"), QStringLiteral("Calcola"), QStringLiteral("Ricerca"),
                              QStringLiteral("Stampa"), QStringLiteral("Uscita"), QStringLiteral("|")});
    ui::Band &main = ActiveBar22->Bands(commBand);
    main.addTool(QStringLiteral("Ricalcolo Mov.to"));
    main.addTool(QStringLiteral("Anno"), ui::ComboBoxTool);
    main.addTool(QStringLiteral("Anno Dest."), ui::ComboBoxTool).setVisible(false);
    main.addTool(QStringLiteral("Gruppo"), ui::ComboBoxTool);
    main.addSeparator();
    ui::Tool &state = main.addTool(QStringLiteral("Stato"), ui::ComboBoxTool);
    ui::Tool &approval = main.addTool(QStringLiteral("Visto"), ui::ComboBoxTool);
    commTip(main, "Nuova", "Crea (F4)");
    commTip(main, "Cancella", "Cancella (F5)");
    commTip(main, "Duplica", "Duplica Documento");
    commTip(main, "Calcola", "Fatturati, Costi, Utili (sole Commesse visibili)");
    commTip(main, "Ricerca", "Condizioni di Ricerca");
    commTip(main, "Uscita", "Uscita (Esc)");
    commTip(main, "Ricalcolo Mov.to", "Ricalcola Movimento");
    commTip(main, "Anno", "Anno di riferimento");
    commTip(main, "Anno Dest.", "Anno di destinazione (per duplicaz.)");
    commTip(main, "Gruppo", "Gruppo Merc.");
    commTip(main, "Stato", "Stato");
    commTip(main, "Visto", "Visto (Resp. Produzione)");
    // the design words of the states and approvals (the vocabulary replaces them in
    // another language)
    for (const char *word : {"NO", "SI", "AN", "SP", "TE"})
        state.CBAddItem(QString::fromLatin1(word));
    for (const char *word : {"No", "Sì", "Tutti"})
        approval.CBAddItem(QString::fromUtf8(word));

    // A hidden box that holds the document kind as text. setTableNames, enterCard and
    // toolsToEnable compare it with 3000 or 3001, and many of the calls that open other windows
    // receive it. The window starts as 3000; 3001 switches it to the tbPrv tables.
    vrf = addControl<QLineEdit>(QStringLiteral("vrf"));
    vrf->setText(QStringLiteral("3000"));
    vrf->hide();
    RifCli = addControl<QLineEdit>(QStringLiteral("RifCli"));
    RifCli->hide();
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});

    // ---- the list
    setPage(SSTab1, 0);
    {
        // These search boxes have no data source: typing in them does not touch a record.
        // searchBoxChanged and searchBoxLeft read their text and turn it either into a new list
        // query or into a move inside the list already loaded.
        auto *row = addControl<QWidget>(QStringLiteral("FrameRicerca"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        const auto box = [&](const char *name, const char *caption, const char *toolTip, int width) {
            auto *label = new QLabel(QString::fromUtf8(caption), row);
            label->setObjectName(QStringLiteral("Label") + QString::fromLatin1(name));
            auto *b = new ui::MaskEdBox(row);
            b->setObjectName(QString::fromLatin1(name));
            b->setToolTipText(QString::fromUtf8(toolTip));
            b->setFixedWidth(ui::twipsToPixels(width));
            label->setBuddy(b);
            layout->addWidget(label);
            layout->addWidget(b);
            return b;
        };
        MaskEdBox19 = box("MaskEdBox19", "Num.", "Ricerca per ...", 900);
        MaskEdBox3 = box("MaskEdBox3", "Bis", "", 600);
        MaskEdBox20 = box("MaskEdBox20", "Descrizione", "Ricerca per ...", 2400);
        MaskEdBox40 = box("MaskEdBox40", "Codice", "Ricerca per ...", 1200);
        MaskTck = box("MaskTck", "Ticket", "", 1000);
        MaskEdBox11 = box("MaskEdBox11", "Cliente", "Ricerca per Cliente", 2400);
        layout->addStretch(1);
    }
    // The same control feeds the list and, further down, the header boxes of the card. While the
    // card is shown its recordset holds one header row and no longer the list, so code that
    // replaces this recordset must know which page is current.
    DatMov = addDataControl(QStringLiteral("DatMov"));
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("NUMERO_DOC"), QStringLiteral("Num.")},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                       {QStringLiteral("EVASO"), QStringLiteral("Stato")},
                       {QStringLiteral("CODDES"), QStringLiteral("Codice")},
                       {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione")},
                       {QStringLiteral("NOMIN_CF"), QStringLiteral("Cliente")},
                       {QStringLiteral("CODPROD"), QStringLiteral("Codice Prodotto")}});
    // the data control below its list
    layout()->removeWidget(DatMov);
    SSTab1->widget(0)->layout()->addWidget(DatMov);

    // ---- the card: the header's pages beside the header and job tools, the line options,
    // the lines and their toolbar
    setPage(SSTab1, 1);
    auto *top = addControl<QWidget>(QStringLiteral("FrameTestata"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    SSTab2 = new QTabWidget(top);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    topLayout->addWidget(SSTab2, 1);
    const auto page = [this](const QString &caption) {
        auto *p = new QWidget;
        auto *grid = new QGridLayout(p);
        grid->setColumnStretch(2, 1);
        SSTab2->addTab(p, caption);
        return grid;
    };
    // a row of the header: a label and its box, enabled while the header is edited
    const auto field = [this](QGridLayout *grid, int r, QLabel *&label, const char *labelName, const char *caption,
                              const char *name, const char *dataField) {
        // The label goes back to the caller through the reference, because some labels are needed
        // again: applyCaptions renames several of them, and the order date moves its own to
        // another column.
        label = new QLabel(QString::fromUtf8(caption));
        label->setObjectName(QString::fromLatin1(labelName));
        grid->addWidget(label, r, 0);
        auto *box = new ui::MaskEdBox;
        box->setObjectName(QString::fromLatin1(name));
        box->setDataSource(DatMov);
        box->setDataField(QString::fromLatin1(dataField));
        label->setBuddy(box);
        grid->addWidget(box, r, 1);
        return box;
    };
    QGridLayout *general = page(QStringLiteral("Generale"));
    Text2 = field(general, 0, Label9, "Label9", "Numero/Bis", "Text2", "NUMERO_DOC");
    // Read-only because the number is what headerStatement looks the row up by. setCardControls
    // keeps the box enabled, so the number can still be selected and copied.
    Text2->setReadOnly(true);
    MaskEdBox41 = new ui::MaskEdBox;
    MaskEdBox41->setObjectName(QStringLiteral("MaskEdBox41"));
    MaskEdBox41->setDataSource(DatMov);
    MaskEdBox41->setDataField(QStringLiteral("NUMEROBIS"));
    MaskEdBox41->setFixedWidth(ui::twipsToPixels(900));
    general->addWidget(MaskEdBox41, 0, 2, Qt::AlignLeft);
    MaskEdBox92 = field(general, 1, Label15, "Label15", "Data", "MaskEdBox92", "DATA");
    MaskEdBox92->setMask(QStringLiteral("##-##-##"));
    MaskEdBox6 = field(general, 2, Label7, "Label7", "Descrizione ", "MaskEdBox6", "DESCRIZIONE");
    // a description reads whole: the box spans the page's free column and shows 50 characters
    general->addWidget(MaskEdBox6, 2, 1, 1, 2);
    MaskEdBox6->setMinimumWidth(MaskEdBox6->fontMetrics().averageCharWidth() * 50 + 8);
    Label40 = new QLabel(QStringLiteral("STATO"));
    Label40->setObjectName(QStringLiteral("Label40"));
    general->addWidget(Label40, 3, 0);
    Combo3 = new QComboBox;
    Combo3->setObjectName(QStringLiteral("Combo3"));
    for (const char *word : {"NO", "SI", "AN", "SP", "TE"})
        Combo3->addItem(QString::fromLatin1(word));
    Combo3->setCurrentIndex(-1);
    Combo3->setEnabled(false);
    general->addWidget(Combo3, 3, 1);
    CheckEvs = new QCheckBox(QStringLiteral("Evaso"));
    CheckEvs->setObjectName(QStringLiteral("CheckEvs"));
    CheckEvs->setEnabled(false);
    general->addWidget(CheckEvs, 3, 2, Qt::AlignLeft);
    MaskEdBox10 = field(general, 4, Label10, "Label10", "Codice", "MaskEdBox10", "CODDES");
    Command8 = new QPushButton(QStringLiteral("..."));
    Command8->setObjectName(QStringLiteral("Command8"));
    Command8->setToolTip(QStringLiteral("Elenco ..."));
    general->addWidget(Command8, 4, 2, Qt::AlignLeft);
    Command1 = new QPushButton(QStringLiteral("Non Conformit\u00e0"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Non Conformit\u00e0"));
    Command1->hide();
    general->addWidget(Command1, 5, 1, Qt::AlignLeft);
    general->setRowStretch(6, 1);
    QGridLayout *customer = page(QStringLiteral("Rif. Cliente"));
    Command3 = new QPushButton(QStringLiteral("Cliente"));
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("Inserisce Nominativo (F3)"));
    Command6 = new QPushButton(QStringLiteral("Sede"));
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setToolTip(QStringLiteral("Luogo di destinazione"));
    customer->addWidget(Command3, 0, 0);
    customer->addWidget(Command6, 0, 1, Qt::AlignLeft);
    Text5 = new ui::MaskEdBox;
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setDataSource(DatMov);
    Text5->setDataField(QStringLiteral("CODICE_CF"));
    Text5->setReadOnly(true);
    Text5->setFixedWidth(ui::twipsToPixels(900));
    customer->addWidget(Text5, 0, 2, Qt::AlignLeft);
    const auto addressBox = [](const char *name, const QString &tip) {
        auto *box = new QPlainTextEdit;
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(true);
        box->setToolTip(tip);
        box->setFixedHeight(ui::twipsToPixels(900));
        return box;
    };
    // the window's texts cannot reach the tips of boxes named "Text...": the catalogue gives them
    TextNom = addressBox("TextNom", DizionMsg(12205));   // "Doppio-click per modifica ..."
    TextNom1 = addressBox("TextNom1", DizionMsg(12206)); // "... (Sede amministrativa)"
    customer->addWidget(TextNom, 1, 0, 1, 2);
    customer->addWidget(TextNom1, 1, 2, 1, 2);
    MaskEdBox5 = field(customer, 2, Label16, "Label16", "Rif. Ns. Offerta", "MaskEdBox5", "RIFNSOFF");
    MaskEdBox91 = field(customer, 3, Label4, "Label4", "Rif. Ordine", "MaskEdBox91", "RIFORD");
    {
        // field() places the label and the box in columns 0 and 1, which on this row already
        // belong to Label4 and MaskEdBox91. Adding both again moves them to columns 2 and 3, so
        // the order's reference and its date share row 3. The label is kept in a local only, so
        // applyCaptions has no way to rename it.
        QLabel *dateLabel = nullptr;
        MaskEdBox4 = field(customer, 3, dateLabel, "Label5", "Data", "MaskEdBox4", "DATARO");
        customer->addWidget(dateLabel, 3, 2);
        customer->addWidget(MaskEdBox4, 3, 3);
        MaskEdBox4->setMask(QStringLiteral("##-##-##"));
    }
    MaskEdBox1 = field(customer, 4, Label1, "Label1", "Rif. Ns. Ordine", "MaskEdBox1", "");
    Label1->hide();
    MaskEdBox1->hide();
    Label41 = new QLabel;
    Label41->setObjectName(QStringLiteral("Label41"));
    Label33 = new QLabel;
    Label33->setObjectName(QStringLiteral("Label33"));
    customer->addWidget(Label41, 5, 0);
    customer->addWidget(Label33, 5, 1);
    setUpTransferableNotes(customer);
    // the header and job tools and the light beside the header
    auto *tools = new QVBoxLayout;
    topLayout->addLayout(tools);
    // Builds one of the two toolbars beside the header and connects onToolClick at once. Qt runs
    // slots in the order they were connected, so onToolClick sees a click before the handlers that
    // are connected further down for single tools.
    const auto addPageToolbar = [this, tools](const QString &name, const QStringList &names) {
        auto *bar = new ui::CommandBar;
        bar->setObjectName(name);
        ui::Band &band = bar->addBand(commBand, ui::BandType::Toolbar);
        for (const QString &tool : names) {
            // A blank name adds a separator, which takes a number of its own. In ActiveBar21 this
            // puts "Totali" at 6, a separator at 7, "L.S." at 8 and "Scadenzario" at 10, the
            // numbers Form_Initialize uses when prices are hidden.
            if (tool.isEmpty())
                band.addSeparator();
            else
                band.addTool(tool);
        }
        connect(bar, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) { onToolClick(tool); });
        tools->addWidget(bar, 0, Qt::AlignRight);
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
    // what each header and job tool does, in its tip
    const char *const headerTips[][2] = {{"Allegati", "Documenti allegati alla commessa"},
                                         {"Note", "Note della commessa"},
                                         {"Note Offerta", "Note dell'offerta"},
                                         {"Calcola", "Calcola i totali della commessa"},
                                         {"Dati Trasp.", "Dati di trasporto"},
                                         {"Dati Cont.", "Dati contabili e pagamento"},
                                         {"Totali", "Totali della commessa"},
                                         {"L.S.", "Listini speciali"},
                                         {"Scadenz.", "Scadenze della commessa"},
                                         {"Scadenzario", "Scadenzario del cliente"},
                                         {"Calcola Prezzi Acq.", "Calcola i prezzi di acquisto delle righe"}};
    for (const auto &[tool, tip] : headerTips)
        commTip(ActiveBar21->Bands(commBand), tool, tip);
    const char *const jobTips[][2] = {{"Lista Prelievo", "Liste di prelievo della commessa"},
                                      {"Scheda Prodotto", "Scheda del prodotto"},
                                      {"Calcola Medie", "Calcola i tempi e i costi medi"},
                                      {"Varie", "Costi e lavorazioni varie"}};
    for (const auto &[tool, tip] : jobTips)
        commTip(ActiveBar23->Bands(commBand), tool, tip);
    Stoplight = new QLabel;
    Stoplight->setObjectName(QStringLiteral("Stoplight"));
    tools->addWidget(Stoplight, 0, Qt::AlignRight);
    tools->addStretch(1);

    // the line options
    {
        auto *row = addControl<QWidget>(QStringLiteral("FrameOpzioni"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *kinds = new QGroupBox(row);
        kinds->setObjectName(QStringLiteral("Frame1"));
        auto *orders = new QGroupBox(row);
        orders->setObjectName(QStringLiteral("Frame2"));
        layout->addWidget(kinds);
        layout->addWidget(orders);
        layout->addStretch(1);
        Option3 = addOption(kinds, QStringLiteral("Option3"), QStringLiteral("All"),
                            QStringLiteral("Visualizza entrambi ..."));
        Option2 = addOption(kinds, QStringLiteral("Option2"), QStringLiteral("Working"),
                            QStringLiteral("Visualizza solo lavorazioni ..."));
        Option1 = addOption(kinds, QStringLiteral("Option1"), QStringLiteral("Articles"),
                            QStringLiteral("Visualizza solo articoli ..."));
        Option4 = addOption(orders, QStringLiteral("Option4"), QStringLiteral("Order-1"),
                            QStringLiteral("Ordinamento naturale"));
        Option5 = addOption(orders, QStringLiteral("Option5"), QStringLiteral("Order-2"),
                            QStringLiteral("Ordinamento per data"));
        Option6 = addOption(orders, QStringLiteral("Option6"), QStringLiteral("Order-3"),
                            QStringLiteral("Ordinamento per posizione"));
        Option3->setChecked(true);
        Option4->setChecked(true);
    }
    DatMovv = addDataControl(QStringLiteral("DatMovv"));
    GridMovv = addGrid(QStringLiteral("GridMovv"), DatMovv,
                       {{QStringLiteral("TIPO"), QStringLiteral("Tipo")},
                        {QStringLiteral("CODICE"), QStringLiteral("Codice")},
                        {QStringLiteral("DESCRIZION"), QStringLiteral("Descrizione Articolo-Centro")},
                        {QStringLiteral("QUANTITA2"), QStringLiteral("Q.tà-Ord"), commAmountFormat},
                        {QStringLiteral("QUANTITA"), QStringLiteral("Residuo"), commAmountFormat},
                        {QStringLiteral("QUANTITA1"), QStringLiteral("Consegn."), commAmountFormat},
                        {QStringLiteral("PREZZ_ACQU"), QStringLiteral("Acquisto"), commAmountFormat},
                        {QStringLiteral("SCON_RICAR"), QStringLiteral("Sc.%"), commPercentFormat},
                        {QStringLiteral("SCONTO1"), QStringLiteral("2°Sc.%"), commPercentFormat},
                        {QStringLiteral("SCONTO2"), QStringLiteral("3°Sc.%"), commPercentFormat},
                        {QStringLiteral("FATMLT1"), QStringLiteral("F.M."), commPercentFormat},
                        {QStringLiteral("PREZZ_SCONT"), QStringLiteral("Totale Unit."), commAmountFormat},
                        {QStringLiteral("PREZZ_VEND"), QStringLiteral("Totale"), commAmountFormat},
                        {QStringLiteral("CODICE_IVA"), QStringLiteral("Iva")},
                        {QStringLiteral("PREZZ_IVATO"), QStringLiteral("Totale Ivato"), commAmountFormat},
                        {QStringLiteral("ALIQCOD"), QString()},
                        {QStringLiteral("PERC_IND"), QString()},
                        {QStringLiteral("DATACONS"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                        {QStringLiteral("NUMERO"), QStringLiteral("NUMERO")}});
    // the VAT rate code, the non-deductible share and the line's number serve the window and
    // are not shown
    for (int column : {15, 16, 18})
        GridMovv->Columns(column).setVisible(false);
    // the multiplying factor is shown only where the company uses it (the opener)
    GridMovv->Columns(commLineColumn::factor).setVisible(false);
    layout()->removeWidget(DatMovv);
    SSTab1->widget(1)->layout()->addWidget(DatMovv);
    // the line tools, centred under the lines; the numbers of the tools are those the
    // window addresses them by, a blank name keeps a separator at its number
    {
        auto *row = addControl<QWidget>(QStringLiteral("FrameRighe"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        ActiveBarPP = new ui::CommandBar(row);
        ActiveBarPP->setObjectName(QStringLiteral("ActiveBarPP"));
        ui::Band &band = ActiveBarPP->addBand(commBand, ui::BandType::Toolbar);
        // Counting from 0, "Spazio" is 0, "Articoli" 1, "Lavorazioni" 2, "Dettaglio Riga" 4 and
        // "Note" 12. Form_KeyDown clicks 1 and 2, Form_Initialize disables 4, OnOff walks from 0
        // to 12 and DatMovv_MoveComplete reads 0. A tool inserted in the middle makes these places
        // reach a different one; new tools belong at the end.
        const std::pair<const char *, const char *> lineTools[] = {
            {"Spazio", "Spazio"},
            {"Articoli", "Articoli (F2)"},
            {"Lavorazioni", "Lavorazioni"},
            {"Cancella", "Cancella"},
            {"Dettaglio Riga", "Dettaglio Riga"},
            {"", ""},
            {"", ""},
            {"", ""},
            {"Inversione", "Inversione Valori di Q.tà Cns. (esclusi record evasi)"},
            {"Evasa", "Riga Evasa"},
            {"Esclusa", "Riga Esclusa dal Calcolo (Omaggio)"},
            {"Deposito", ""},
            {"Note", "Inserisce note formattate"},
            {"Back-Order", "Back-Order"},
            {"Auto Art.", "Auto Articoli"},
            {"Etichette", "Stampa Etichette"},
            {"BI", "Business Intelligence"}};
        for (const auto &[name, text] : lineTools) {
            const QString n = QString::fromUtf8(name);
            if (n.isEmpty()) {
                band.addSeparator();
            } else {
                ui::Tool &t = band.addTool(n, n == QLatin1String("Deposito") ? ui::ComboBoxTool : ui::ButtonTool);
                t.setToolTipText(QString::fromUtf8(text));
            }
        }
        // Hides the middle one of the three separators at 5, 6 and 7. It is hidden and not left
        // out, so "Inversione" keeps number 8 and the tools after it keep theirs.
        band.Tools(6).setVisible(false);
        connect(ActiveBarPP, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) { onToolClick(tool); });
        layout->addStretch(1);
        layout->addWidget(ActiveBarPP);
        layout->addStretch(1);
    }
    setPage(nullptr, 0);

    // "Inversione" flips the delivered quantity of every open line between all and none; the
    // tool and the lines wait while it runs
    toolsNotAvailable(ActiveBarPP, {QStringLiteral("Inversione"), QStringLiteral("Articoli"),
                                    QStringLiteral("Lavorazioni"), QStringLiteral("Spazio"), QStringLiteral("Cancella"),
                                    QStringLiteral("Dettaglio Riga"), QStringLiteral("Evasa"),
                                    QStringLiteral("Esclusa"), QStringLiteral("Note"), QStringLiteral("Auto Art."),
                                    QStringLiteral("BI"), QStringLiteral("Back-Order"), QStringLiteral("Etichette")});
    // Several handlers hang on this one signal and each picks its tools by name. This one also
    // hands every tool it does not take itself to ActiveBarPP_ToolClick, so "Articoli",
    // "Lavorazioni" and "Inversione" pass through there before their own handlers, connected
    // below, get the click.
    connect(ActiveBarPP, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        if (tool->Name() == QLatin1String("Back-Order"))
            openJobLineBackOrder(*this);
        // "Etichette": the label window with the document's rows in the user's label list
        else if (tool->Name() == QLatin1String("Etichette"))
            ElabEtcStmp(new EtichSTMP, short(vrf->text().toInt()), DatMovv->Recordset(), DizionMsg(1281));
        else
            ActiveBarPP_ToolClick(tool);
    });
    connect(ActiveBarPP, &ui::CommandBar::ComboSelChange, this,
            [this](ui::Tool *tool) { ActiveBarPP_ComboSelChange(tool); });
    connect(ActiveBarPP, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        if (tool->Name() != QLatin1String("Articoli"))
            return;
        // the tool and the lines wait while the picker is open
        const bool gridEnabled = GridMovv->isEnabled();
        tool->setEnabled(false);
        GridMovv->setEnabled(false);
        InsArticoli();
        GridMovv->setEnabled(gridEnabled);
        tool->setEnabled(true);
    });
    // "Lavorazioni" (Shift+F2): the processing sheet turns into processing lines of the job
    connect(ActiveBarPP, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        if (tool->Name() != QLatin1String("Lavorazioni") || SSTab1->currentIndex() != 1 ||
            !commOnRecord(DatMov->Recordset()) || !DatMovv->Recordset())
            return;
        // New processing lines make the stored totals out of date, so the job is marked through
        // "Ricalcolo Mov.to" once they are in. Nothing is summed here: recomputePendingTotals
        // looks at the mark when the card is left or the window closes.
        InsLavCentro(this, vrf->text(), DatMov, DatMovv, TBComm);
        ActiveBar22->Bands(commBand).Tools(QStringLiteral("Ricalcolo Mov.to")).setChecked(true);
        GridMovv->setFocus();
    });
    // a double-click on a line opens its detail, editable on an open job's card
    connect(GridMovv, &ui::DataGrid::DblClick, this, [this] { GridMovv_DblClick(); });
    connect(ActiveBarPP, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        const db::RecordsetPtr lines = DatMovv->Recordset();
        if (tool->Name() != QLatin1String("Inversione") || !lines || lines->State() == 0)
            return;
        tool->setEnabled(false);
        GridMovv->setEnabled(false);
        InvertiQta(0, lines);
        DatMovv->setRecordset(lines);
        GridMovv->setEnabled(true);
        tool->setEnabled(true);
    });
    // The commands of the jobs' own work are not built yet: their tools and buttons say so.
    // "Calcola" sums the listed jobs (main tools) and recomputes the job on the card.
    toolsNotAvailable(ActiveBar22, {QStringLiteral("Calcola"), QStringLiteral("Nuova"), QStringLiteral("Cancella"),
                                    QStringLiteral("Duplica"), QStringLiteral("Ricalcolo Mov.to"),
                                    QStringLiteral("Evasione"), QStringLiteral("Stampa"), QStringLiteral("Ricerca")});
    toolsNotAvailable(ActiveBar21,
                      {QStringLiteral("Calcola"), QStringLiteral("Calcola Prezzi Acq."), QStringLiteral("Totali"),
                       QStringLiteral("Note"), QStringLiteral("Note Offerta"), QStringLiteral("Allegati"),
                       QStringLiteral("Scadenzario"), QStringLiteral("Dati Trasp."), QStringLiteral("Dati Cont."),
                       QStringLiteral("Scadenz."), QStringLiteral("L.S.")});
    toolsNotAvailable(ActiveBar23, {QStringLiteral("Varie"), QStringLiteral("Scheda Prodotto"),
                                    QStringLiteral("Calcola Medie"), QStringLiteral("Lista Prelievo")});
    // "Lista Prelievo": the picking lists of the job, read-only
    connect(ActiveBar23, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        if (tool->Name() == QLatin1String("Lista Prelievo"))
            ListaPrelievo();
    });
    // "Calcola Medie" (quotes): the average processing values of past jobs for the product
    connect(ActiveBar23, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        if (tool->Name() == QLatin1String("Calcola Medie") && commOnRecord(DatMov->Recordset()))
            CalcolaMedie(*this, headerLocked());
    });
    // "Scheda Prodotto": the job's product, editable while an open job is held
    connect(ActiveBar23, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        if (tool->Name() != QLatin1String("Scheda Prodotto") || !commOnRecord(DatMov->Recordset()))
            return;
        // The sheet is a local object and is destroyed when this handler ends, so ApriListaNote
        // must have finished with it on return. The last argument makes it editable only when the
        // header is locked and the job is not fulfilled; otherwise it opens for reading.
        frmCommSP sheet(this);
        ApriListaNote(sheet, *this, vrf->text(), ActiveBar22->Bands(commBand).Tools(QStringLiteral("Anno")).Text(),
                      headerLocked() && !CheckEvs->isChecked());
    });
    // "Varie": the job's miscellaneous data, editable while the job is held
    connect(ActiveBar23, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        if (tool->Name() != QLatin1String("Varie") || !commOnRecord(DatMov->Recordset()))
            return;
        frmCommVR window(this);
        ApriTipoCh(window, *this, vrf->text(), headerLocked());
        DatMovv->setRecordset(DatMovv->Recordset());
    });
    // "Ricerca" means two things: on the list page it runs RicercaComm, on the card SekkSqlABC.
    // The test with onList() has to come first, or the second branch would take both cases. A tool
    // not named here ends in ActiveBar22_ToolClick.
    connect(ActiveBar22, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        if (tool->Name() == QLatin1String("Evasione"))
            ElabEvasComm();
        else if (tool->Name() == QLatin1String("Stampa"))
            StampaComm(*this);
        else if (tool->Name() == QLatin1String("Ricerca") && onList())
            RicercaComm();
        else if (tool->Name() == QLatin1String("Ricerca"))
            SekkSqlABC();
        else
            ActiveBar22_ToolClick(tool);
    });
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        if (tool->Name() == QLatin1String("Allegati"))
            Allegati();
        else if (tool->Name() == QLatin1String("Scadenzario"))
            VisScadenzario();
        else if (tool->Name() == QLatin1String("Dati Trasp."))
            openJobTransportData(*this);
        else if (tool->Name() == QLatin1String("Dati Cont."))
            openJobAccountingData(*this);
        else if (tool->Name() == QLatin1String("Scadenz."))
            openJobCommercialConditions(*this);
        else if (tool->Name() == QLatin1String("L.S.") && commOnRecord(DatMov->Recordset())) {
            frmListS lists(this);
            ListiniSpeciali(lists, *this, jobLinesEditable(*this));
        } else
            ActiveBar21_ToolClick(tool);
    });
    // the non-conformity of the current line, in the register of the job's year
    connect(Command1, &QPushButton::clicked, this, [this] {
        const db::RecordsetPtr header = DatMov->Recordset();
        if (!commOnRecord(header))
            return;
        const db::RecordsetPtr lines = DatMovv->Recordset();
        const QString year = ActiveBar22->Bands(commBand).Tools(QStringLiteral("Anno")).Text();
        if (production::RegistraNC(9, nullptr, *header, lines.get(), year, Command1->toolTip()) == -1)
            activateWindow();
    });
    // the lists button: a list code for the job
    connect(Command8, &QPushButton::clicked, this, [this] {
        if (!commOnRecord(DatMov->Recordset()))
            return;
        frmVarie window(this);
        ApriElencoComm(window, *this);
    });

    // ---- the lines grid: typed free lines on an empty last row, the cell rules, the VAT
    // code's button; a wrong number is told in the catalogue's words
    GridMovv->setAllowAddNew(true);
    GridMovv->Columns(jobLineCell::vatCode).setButton(true);
    // addTypedLine creates the record for a value typed into the empty last row. It returns false
    // when no line could be made, so the grid must not go on as if there were one.
    GridMovv->setAddRowHook([this] { return addTypedLine(); });
    connect(GridMovv, &ui::DataGrid::BeforeColUpdate, this, [this](int column, const QVariant &oldValue, bool &cancel) {
        GridMovv_BeforeColUpdate(column, oldValue, cancel);
    });
    connect(GridMovv, &ui::DataGrid::AfterColUpdate, this, [this](int column) { GridMovv_AfterColUpdate(column); });
    connect(GridMovv, &ui::DataGrid::BeforeColEdit, this,
            [this](int column, bool &cancel) { GridMovv_BeforeColEdit(column, cancel); });
    connect(GridMovv, &ui::DataGrid::AfterColEdit, this, [this](int column) { GridMovv_AfterColEdit(column); });
    connect(GridMovv, &ui::DataGrid::ButtonClick, this, [this](int column) { GridMovv_ButtonClick(column); });
    // The key code is passed on by reference, which lets VerifGrid change what the grid goes on to
    // use.
    connect(GridMovv, &ui::DataGrid::KeyPress, GridMovv, [this](int &keyAscii) { VerifGrid(*GridMovv, keyAscii); });
    connect(GridMovv, &ui::DataGrid::Change, this, [this] {
        // The beep is a warning and nothing more: from the 51st character on each change beeps,
        // but the text is neither cut nor refused here. Blanks at both ends are not counted.
        if (GridMovv->Col() == jobLineCell::description && GridMovv->Text().trimmed().size() > 50)
            QApplication::beep();
    });
    // Sends the cursor back to the column it came from. This happens only when that column was
    // above 0, so the move caused by setCol lands on a column that fails the first test and the
    // handler does not call itself endlessly.
    connect(GridMovv, &ui::DataGrid::RowColChange, this, [this](int, int lastCol) {
        // the kind cannot be entered
        if (GridMovv->Col() <= 0 && lastCol > 0)
            GridMovv->setCol(lastCol);
    });
    connect(GridMovv, &ui::DataGrid::Error, this, [](long dataError, int &response) {
        if (dataError == 7007)
            response = 0;
    });
    connect(DatMovv, &ui::DataControl::MoveComplete, this, [this](int) { DatMovv_MoveComplete(); });
    connect(DatMovv, &ui::DataControl::Error, this, [](long number, const QString &, bool &cancelDisplay) {
        if (number == 383) // a bound value the control could not set is not shown
            cancelDisplay = true;
    });

    // ---- events
    installTabGuard(*SSTab1);
    installTabGuard(*SSTab2);
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(); });
    // A double-click on either tab strip asks for editing. AbilitaModifica decides whether it
    // counts: the card must be current, on a job, and carry the caption that OnOff gives to a card
    // not open for editing.
    for (QTabWidget *tabs : {SSTab1, SSTab2})
        connect(tabs->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this](int) { AbilitaModifica(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // Qt emits clicked and activated for actions of the user and not for setChecked or
    // setCurrentIndex. showHeaderChoices can therefore copy the header into both controls without
    // CheckEvs_Click or chooseState writing it back.
    connect(CheckEvs, &QCheckBox::clicked, this, [this] { CheckEvs_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this](int) { chooseState(); });
    connect(MaskEdBox92, &ui::MaskEdBox::Validate, this, [this](bool &cancel) { MaskEdBox92_Validate(cancel); });
    // The date is checked only after it was changed, so a stored date that would fail the check
    // does not hold the user in the box. A result of 0 from VerifData refuses the entry.
    connect(MaskEdBox4, &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (MaskEdBox4->DataChanged() && VerifData(*MaskEdBox4, 0, 0, 0) == 0)
            cancel = true;
    });
    // leaving a header field releases the tab strips it held
    for (ui::MaskEdBox *box : {MaskEdBox41, MaskEdBox10, MaskEdBox92, MaskEdBox6})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { VrfSSTab0(2, *SSTab1, box); });
    for (ui::MaskEdBox *box : {MaskEdBox5, MaskEdBox4, MaskEdBox91})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] {
            VrfSSTab0(2, *SSTab1, box);
            VrfSSTab0(2, *SSTab2, box);
        });
    // the description, the state and the check box keep the customer's page closed while
    // they have the focus; the state also the check box
    for (QWidget *w : std::initializer_list<QWidget *>{MaskEdBox6, Combo3, CheckEvs})
        w->installEventFilter(this);
    for (QPlainTextEdit *box : {TextNom, TextNom1})
        box->viewport()->installEventFilter(this);
    connect(ActiveBar22, &ui::CommandBar::ComboSelChange, this,
            [this](ui::Tool *tool) { ActiveBar22_ComboSelChange(tool); });
    connect(DatMov, &ui::DataControl::MoveComplete, this, [this](int) { listMoved(); });
    connect(DatMov, &ui::DataControl::Error, this, [](long number, const QString &, bool &cancelDisplay) {
        if (number == 7007) // the grid's own data error is not shown
            cancelDisplay = true;
    });
    connect(GridMov, &ui::DataGrid::DblClick, this, [this] {
        if (SSTab1->isTabVisible(1) && SSTab1->isEnabled())
            SSTab1->setCurrentIndex(1);
    });
    for (ui::MaskEdBox *box : {MaskEdBox19, MaskEdBox20, MaskTck, MaskEdBox11, MaskEdBox40, MaskEdBox3}) {
        connect(box, &ui::MaskEdBox::Change, this, [this, box] { searchBoxChanged(box); });
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { searchBoxLeft(box); });
    }
    for (QRadioButton *option : {Option1, Option2, Option3, Option4, Option5, Option6}) {
        // The three kind options are read straight from the buttons by ElabVis. The three order
        // options also leave 0, 1 or 2 in GJobs(), which outlives this window; Form_Initialize
        // reads that value when the next window is built.
        connect(option, &QRadioButton::clicked, this, [this, option] {
            if (option == Option4)
                GJobs().OrdineListaComm = 0;
            else if (option == Option5)
                GJobs().OrdineListaComm = 1;
            else if (option == Option6)
                GJobs().OrdineListaComm = 2;
            ElabVis(QString());
        });
    }

    // Both need the controls and the connections made above. The filter is installed after them,
    // on the widgets that exist by then; a child created later would not send its function keys
    // through eventFilter. The description, state, check box and address viewports get the same
    // filter a second time, which Qt does not turn into a second call.
    Form_Initialize();
    Form_Load();

    // The window sees the keys first, whatever control has the focus.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

QRadioButton *frmComm::addOption(QGroupBox *frame, const QString &name, const QString &caption, const QString &toolTip)
{
    // The first option creates the frame's layout and later ones join it. The frame as parent is
    // what groups them: radio buttons exclude one another among siblings, so the kinds in one
    // frame and the orders in the other are two independent choices.
    if (!frame->layout())
        frame->setLayout(new QHBoxLayout);
    auto *option = new QRadioButton(caption, frame);
    option->setObjectName(name);
    option->setToolTip(toolTip);
    frame->layout()->addWidget(option);
    return option;
}

// ---- initialisation and loading

void frmComm::Form_Initialize()
{
    // The body is a lambda run by atRoutineBoundary, so a return inside it leaves the lambda only,
    // and the text names the routine for error reports. Years and groups are loaded first; texts,
    // pictures, captions and price rules follow only when there is a year to work on.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        ui::Band &main = ActiveBar22->Bands(commBand);
        ui::Tool &years = main.Tools(QStringLiteral("Anno"));
        ui::Tool &targetYears = main.Tools(QStringLiteral("Anno Dest."));
        ELabAnnTbs(QStringLiteral("COMMESSE"), jobYearsCondition());
        // ELabAnnTbs leaves the years in the session's list. The loop stops at the first empty
        // entry, so anything behind a blank is not read. Both year lists receive the same entries
        // in the same order.
        for (const QString &year : GSession().ElencoAnniTb) {
            if (year.isEmpty())
                break;
            years.CBAddItem(year);
            targetYears.CBAddItem(year);
        }
        if (GJobs().OrdineListaComm == 1)
            Option5->setChecked(true);
        // the goods groups, after an empty entry (no group)
        ui::Tool &groups = main.Tools(QStringLiteral("Gruppo"));
        groups.CBAddItem(QString());
        {
            QString file = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
            ConnectionPtr varie;
            db::RecordsetPtr rs;
            // A result of 0 means the file was opened. When it fails, the list "Gruppo" keeps just
            // its empty entry and the window opens all the same. The connection is closed after
            // the block in both cases, through closeIfOpen.
            if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT TIPO FROM tbGrpMrc"), varie, rs) == 0) {
                for (; !rs->Eof(); rs->MoveNext())
                    groups.CBAddItem(rs->value(QStringLiteral("TIPO")).toString().trimmed());
                rs->Close();
            }
            closeIfOpen(varie);
        }
        if (years.CBListCount() == 0) {
            // no year of jobs: the window can only be closed
            ui::MsgBox(DizionMsg(411), ui::vbInformation, zavroTitle);
            ActiveBar22->setEnabled(false);
            SSTab1->setEnabled(false);
            return;
        }
        // The first year becomes the current one; setTableNames reads its text to build the table
        // names. It must be chosen after the list is filled and after the check for an empty list.
        years.setCBListIndex(0);
        DizionForm(2, objectName(), this);
        CaricaIcone();
        for (QWidget *box : std::initializer_list<QWidget *>{MaskEdBox3, MaskEdBox40, MaskEdBox20})
            InsTextTTT(MaskEdBox19->toolTip(), box);
        // the company's captions; a captions file that cannot be read leaves the design captions
        try {
            ElabCampiComm();
        } catch (const std::exception &) {
        }
        const CompanyOptionGlobals &o = GOptions();
        // Either option closes "Dettaglio Riga" (4) and "Totali" (6). Hidden sale prices also
        // close "Scadenzario" (10) and "L.S." (8) and hide columns 6 to 14 except 13, eight in
        // all; the description is widened in their place. OnOff leaves "Dettaglio Riga" out of its
        // loop by name, so it does not enable that tool again when editing starts.
        if (o.NoPrezAcq || o.NoPrezVen) {
            ActiveBarPP->Bands(commBand).Tools(4).setEnabled(false);
            ActiveBar21->Bands(commBand).Tools(6).setEnabled(false);
            if (o.NoPrezVen) {
                ActiveBar21->Bands(commBand).Tools(10).setEnabled(false);
                ActiveBar21->Bands(commBand).Tools(8).setEnabled(false);
                GridMovv->Columns(commLineColumn::description).setWidth(5800);
                // the price and discount columns; the VAT code stays
                for (int c = commLineColumn::firstPrice; c <= commLineColumn::lastPrice; ++c)
                    if (c != commLineColumn::vatCode)
                        GridMovv->Columns(c).setVisible(false);
            }
        }
    });
}

void frmComm::CaricaIcone()
{
    // Turns a list of "tool,picture" texts into the fixed-size array that ActBarIco takes. Pairs
    // beyond the size of the array are dropped without notice and unused places stay empty. A
    // toolbar appears several times below because one call carries a single selector for all its
    // pairs.
    const auto pictures = [](QObject *target, short selector, const QStringList &pairs) {
        IconList icons;
        for (int i = 0; i < pairs.size() && i < int(icons.size()); ++i)
            icons[size_t(i)] = pairs[i];
        ActBarIco(target, QString(), icons, selector);
    };
    pictures(ActiveBar22, 1,
             {QStringLiteral("Nuova,New"), QStringLiteral("Cancella,Delete"), QStringLiteral("Duplica,Duplicate"),
              QStringLiteral("Ricerca,Search")});
    pictures(ActiveBar22, 0,
             {QStringLiteral("Evasione,Run"), QStringLiteral("Calcola,Calculate"), QStringLiteral("Stampa,Print"),
              QStringLiteral("Ricalcolo Mov.to,Select"), QStringLiteral("Uscita,Exit")});
    pictures(ActiveBarPP, 2,
             {QStringLiteral("Spazio,Space_Record"), QStringLiteral("Cancella,Delete_Record"),
              QStringLiteral("Dettaglio Riga,Details"), QStringLiteral("Etichette,Barcode"),
              QStringLiteral("Inversione,Undo")});
    pictures(ActiveBarPP, 0,
             {QStringLiteral("Articoli,Articles"), QStringLiteral("Note,Legend"), QStringLiteral("Auto Art.,Testo"),
              QStringLiteral("Evasa,Select")});
    pictures(ActiveBarPP, 1, {QStringLiteral("Lavorazioni,Work"), QStringLiteral("Esclusa,New")});
    pictures(ActiveBarPP, 3, {QStringLiteral("Back-Order,OF"), QStringLiteral("BI,BI")});
    pictures(ActiveBar23, 3, {QStringLiteral("Lista Prelievo,MOV")});
    pictures(ActiveBar23, 1, {QStringLiteral("Scheda Prodotto,Work")});
    pictures(ActiveBar23, 0, {QStringLiteral("Calcola Medie,Calculate"), QStringLiteral("Varie,Legend")});
    pictures(ActiveBar21, 2,
             {QStringLiteral("Allegati,AddOn"), QStringLiteral("Note,Item2"), QStringLiteral("Note Offerta,Item1"),
              QStringLiteral("Totali,Causals")});
    pictures(ActiveBar21, 1, {QStringLiteral("Dati Trasp.,Transport")});
    pictures(ActiveBar21, 0,
             {QStringLiteral("Dati Cont.,Data"), QStringLiteral("Scadenzario,Bank"), QStringLiteral("Scadenz.,Bank"),
              QStringLiteral("L.S.,File"), QStringLiteral("Calcola,Calculate"),
              QStringLiteral("Calcola Prezzi Acq.,Edit")});
    pictures(Command3, 12, {QStringLiteral("Customer,Customer")});
    pictures(Command6, 12, {QStringLiteral("Customer,Customer")});
    pictures(Command8, 12, {QStringLiteral("Delete_Record,Delete_Record")});
    pictures(Command1, 16, {QStringLiteral("Tickets_Princ,Tickets_Princ")});
}

void frmComm::Form_Load()
{
    atRoutineBoundary(QStringLiteral("Sect. Form_Load()"), [&] {
        // the company's warehouses in the line tools' list "Deposito"
        GestDepp(ActiveBarPP);
        const CompanyOptionGlobals &o = GOptions();
        if (o.DimCod > 0)
            GridMovv->Columns(commLineColumn::code).setWidth(o.DimCod);
        // Form_Load runs after Form_Initialize, so a width set by the company replaces the 5800
        // given there when sale prices are hidden. A value of 0 or less keeps the width as it is.
        if (o.DimDes > 0)
            GridMovv->Columns(commLineColumn::description).setWidth(o.DimDes);
        for (ui::DataGrid *grid : {GridMov, GridMovv}) {
            // Without a font name the size option has no effect. A size of 0 or less is passed as
            // -1, which QFont takes as its default size.
            if (!o.GrdHFontName.isEmpty())
                grid->horizontalHeader()->setFont(QFont(o.GrdHFontName, o.GrdHFontSize > 0 ? o.GrdHFontSize : -1));
            if (!o.GrdFontName.isEmpty())
                grid->setFont(QFont(o.GrdFontName, o.GrdFontSize > 0 ? o.GrdFontSize : -1));
        }
    });
}

// ---- activation, tables and captions

void frmComm::setTableNames()
{
    // Builds the table names from the last two digits of the year and the document kind. For 2024
    // and 3000 they are tbCom24, tbComm24 and C24; for 3001 they are tbPrv24, tbPrvv24 and P24,
    // the letter being the third character of TBCom. Without a chosen year the session's AnnoTab
    // is used. It must run before a statement is built for another year, since the list, header
    // and line queries all take their table from here.
    const QString year = ActiveBar22->Bands(commBand).Tools(QStringLiteral("Anno")).Text();
    const QString yy = year.isEmpty() ? GSession().AnnoTab : year.right(2);
    const bool quote = vrf->text() == QLatin1String("3001");
    TBCom = (quote ? QStringLiteral("tbPrv") : QStringLiteral("tbCom")) + yy;
    TBComm = (quote ? QStringLiteral("tbPrvv") : QStringLiteral("tbComm")) + yy;
    TBDocc = TBCom.mid(2, 1) + yy;
    // the picking list belongs to jobs, the average values to quotes
    if (!Tag().endsWith(QLatin1String("Contratti")) && Tag() != QLatin1String("Gestione Commesse Analitiche"))
        ActiveBar23->Bands(commBand).Tools(0).setEnabled(!quote);
    ActiveBar23->Bands(commBand).Tools(2).setEnabled(quote);
}

void frmComm::Form_Activate()
{
    atRoutineBoundary(QStringLiteral("Sect. Form_Activate()"), [&] {
        // vrf and the year are read again at each activation, so a document kind put into vrf
        // after construction takes effect here. The names have to be right before AdoFormAct works
        // on the list. The last argument tells it whether a header is locked.
        setTableNames();
        // what another window wrote, and the list's position, are read again
        AdoFormAct(10, DatMov, lockFlag_ != 0 ? -1 : 0);
    });
}

void frmComm::ElabCampiComm()
{
    // The captions are read into a local list and shared only once that has succeeded. If
    // readJobCaptions throws, both GJobs() and the labels keep what they had.
    atRoutineBoundary(QStringLiteral("Sect. ElabCampiComm()"), [&] {
        JobCaptionList captions;
        readJobCaptions(jobCaptionsFile(GFolders().CartellaCondivisa, GCompanyFolder().PathDitta, GLocale().Iso),
                        GFolders().CartellaCondivisa, captions);
        GJobs().CaptCommesse = captions;
        applyCaptions();
    });
}

void frmComm::applyCaptions()
{
    // An empty entry keeps the caption already there. Each call pairs one entry with a label and,
    // where the list shows the same field, a column of GridMov: entry 3 renames Label40 and column
    // 2, which is EVASO. The column numbers follow the order in which the constructor lists them.
    const std::array<QString, 25> &c = GJobs().CaptCommesse;
    const auto apply = [&c](size_t entry, QLabel *label, ui::DataGrid *grid, int column) {
        if (c[entry].isEmpty())
            return;
        if (label)
            label->setText(c[entry]);
        if (grid)
            grid->Columns(column).setCaption(c[entry]);
    };
    apply(0, Label9, GridMov, 0);
    apply(1, Label15, GridMov, 1);
    apply(2, Label16, nullptr, 0);
    apply(3, Label40, GridMov, 2);
    apply(4, Label7, GridMov, 4);
    apply(6, Label4, nullptr, 0);
    apply(7, Label10, nullptr, 0);
}

void frmComm::showEvent(QShowEvent *event)
{
    // the header takes the height its fields need and the lines every row of height left: the
    // header's pages do not grow with their largest text box (the customer reference's notes)
    if (auto *header = findChild<QWidget *>(QStringLiteral("FrameTestata"));
        header && header->maximumHeight() == QWIDGETSIZE_MAX)
        header->setMaximumHeight(header->minimumSizeHint().height());
    WorkWindow::showEvent(event);
    // the window comes back to the front when its frame becomes the active one of the main
    // window's client area
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    // activationFrame_ remembers the frame already connected. Without it each further show in the
    // same frame would add a connection, and one activation would run Form_Activate several times.
    // A window with no MDI frame around it gets no connection.
    if (!frame || frame == activationFrame_)
        return;
    activationFrame_ = frame;
    connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // Only the step from inactive to active counts, so maximising or restoring a window that
        // is already active does not read the list again. unloaded() keeps the call away from a
        // window that has been closed.
        if (!(before & Qt::WindowActive) && (now & Qt::WindowActive) && !unloaded())
            Form_Activate();
    });
}

// ---- the list and its searches

bool frmComm::onList() const
{
    return SSTab1->currentIndex() == 0;
}

void frmComm::VerSql(ui::MaskEdBox *box, const QString &fieldName)
{
    // The query replaces the recordset of DatMov, which on the card is the header, perhaps locked
    // and edited. So the search runs only on the list, with no lock held, no command running and a
    // connection already set. VerSql1 keeps the same conditions. The text typed goes to QueryDB2
    // as a parameter list, separate from the statement.
    if (!onList() || lockFlag_ != 0 || busy_ || DatMov->ConnectionString().isEmpty())
        return;
    atRoutineBoundary(QStringLiteral("Sect. VerSql()"), [&] {
        const JobStatement s = jobListSearch(StrAdo0, TBCom, fieldName, box->text(), GOptions().Accesso);
        QueryDB2(DatMov, QString(), s.text, QString(), s.params);
    });
}

void frmComm::VerSql1()
{
    if (!onList() || lockFlag_ != 0 || busy_ || DatMov->ConnectionString().isEmpty())
        return;
    atRoutineBoundary(QStringLiteral("Sect. VerSql1()"), [&] {
        // Unlike VerSql, the builder learns only whether the customer box is empty; the box itself
        // goes to QueryDB1 together with the statement and its order. The statement is copied
        // first because s is const.
        const JobCustomerSearch s =
            jobListCustomerSearch(StrAdo0, TBCom, MaskEdBox11->text().trimmed().isEmpty(), GOptions().Accesso);
        QString statement = s.statement;
        QueryDB1(this, DatMov, statement, s.order, MaskEdBox11);
    });
}

void frmComm::positionList(ui::MaskEdBox *box, const QString &fieldName)
{
    // Moves inside the list already loaded and runs no new query, so it needs no connection
    // string. The text passed ends in an open quote, for example CODDES LIKE ', and ElaboraRicerca
    // receives the box to complete it. It relies on the list being in DatMov, hence the same page,
    // lock and busy checks as in VerSql.
    if (!onList() || lockFlag_ != 0 || busy_)
        return;
    QString prefix = fieldName + QStringLiteral(" LIKE '");
    ElaboraRicerca(DatMov->Recordset(), box, prefix);
}

void frmComm::searchBoxChanged(ui::MaskEdBox *box)
{
    // With RicTab off a search runs at each change of a box. With RicTab on the searches wait for
    // searchBoxLeft, with one exception: clearing the number or the customer box queries at once.
    // searchBoxLeft skips those two boxes when they are empty, so their two halves must be changed
    // together.
    const bool byLeaving = GOptions().RicTab;
    const bool empty = box->text().trimmed().isEmpty();
    if (box == MaskEdBox19) {
        if (!byLeaving || empty)
            VerSql(box, QStringLiteral("NUMERO_DOC"));
    } else if (box == MaskEdBox20) {
        if (!byLeaving)
            VerSql(box, QStringLiteral("DESCRIZIONE"));
    } else if (box == MaskTck) {
        if (!byLeaving)
            VerSql(box, QStringLiteral("REQNUM"));
    } else if (box == MaskEdBox11) {
        if (!byLeaving || empty)
            VerSql1();
    } else if (!byLeaving) {
        positionList(box, box == MaskEdBox40 ? QStringLiteral("CODDES") : QStringLiteral("NUMEROBIS"));
    }
}

void frmComm::searchBoxLeft(ui::MaskEdBox *box)
{
    // The counterpart of searchBoxChanged, at work only when RicTab is on. Description and ticket
    // are queried even when empty, since clearing them did nothing while typing. Number, code and
    // bis are skipped when empty, so merely tabbing through them leaves the list alone.
    if (!GOptions().RicTab)
        return;
    const bool empty = box->text().trimmed().isEmpty();
    if (box == MaskEdBox19) {
        if (!empty)
            VerSql(box, QStringLiteral("NUMERO_DOC"));
    } else if (box == MaskEdBox20) {
        VerSql(box, QStringLiteral("DESCRIZIONE"));
    } else if (box == MaskTck) {
        VerSql(box, QStringLiteral("REQNUM"));
    } else if (box == MaskEdBox11) {
        // A query replaces the whole list. While the description box holds text, leaving the
        // customer box does not run its own query, which would throw away the result of the
        // description search.
        if (!empty && MaskEdBox20->text().trimmed().isEmpty())
            VerSql1();
    } else if (!empty) {
        positionList(box, box == MaskEdBox40 ? QStringLiteral("CODDES") : QStringLiteral("NUMEROBIS"));
    }
}

void frmComm::ActiveBar22_ComboSelChange(ui::Tool *tool)
{
    // A choice in "Anno Dest." concerns a duplicate and leaves the list as it is. The other lists
    // all lead to a filtered list built from group, state and approval together, so changing one
    // keeps the other two in force. Only a change of year also switches tables and opens the
    // connection again.
    if (!tool || tool->CBListIndex() < 0 || tool->Name() == QLatin1String("Anno Dest."))
        return;
    atRoutineBoundary(QStringLiteral("Sect. ActiveBar22_ComboSelChange()"), [&] {
        ui::Band &main = ActiveBar22->Bands(commBand);
        const bool yearChange = tool->Name() == QLatin1String("Anno");
        if (yearChange) {
            // With no connection yet there is no list to replace, so a year chosen that early, as
            // in Form_Initialize, only stays selected. Form_Activate sets the table names from it
            // later.
            if (DatMov->ConnectionString().isEmpty())
                return;
            // the tables of the chosen year, before its list is read
            setTableNames();
        }
        JobListFilter filter;
        filter.group = main.Tools(QStringLiteral("Gruppo")).Text();
        filter.state = main.Tools(QStringLiteral("Stato")).Text();
        // Group and state are passed as text but the approval as its place in the list: 0 for
        // "No", 1 for "Sì", 2 for "Tutti", in the order the constructor adds them. Reordering
        // those words changes the filter.
        filter.approval = main.Tools(QStringLiteral("Visto")).CBListIndex();
        const JobFilteredList list = jobListFiltered(StrAdo0, TBCom, filter, yearChange, GOptions().Accesso);
        SqlFAD0 = list.base;
        if (!yearChange) {
            QueryDB2(DatMov, QString(), list.list.text, QString(), list.list.params);
        } else {
            QString file = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
            ConnectionPtr connection;
            db::RecordsetPtr rs;
            if (ApriDBAdo(this, DatMov, file, list.list.text, connection, rs, list.list.params) != 0)
                return;
            DatMov->setConnectionString(connection->ConnectionString);
            DatMov->setRecordSource(list.list.text);
            // TOP(0) reads no row: it ties DatMovv to the lines table of the chosen year and
            // leaves the grid empty. The lines themselves are read by ElabVis, for one job at a
            // time.
            const QString lines = QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM ") + TBComm;
            file = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
            if (ApriDBAdo(this, DatMovv, file, lines, connection, rs) != 0)
                return;
            DatMovv->setRecordSource(lines);
        }
        if (MaskEdBox19->isEnabled() && MaskEdBox19->isVisible())
            MaskEdBox19->setFocus();
    });
}

void frmComm::listMoved()
{
    // Runs at each move of DatMov, also when the card swaps its recordset. Releasing the tab
    // strips applies to both pages; what follows is for the list only, so that entering the card
    // does not touch the year lists.
    if (SSTab2)
        VrfSSTab0(1, *SSTab2);
    VrfSSTab0(1, *SSTab1);
    if (!onList())
        return;
    ui::Band &main = ActiveBar22->Bands(commBand);
    ui::Tool &years = main.Tools(QStringLiteral("Anno"));
    if (!years.Enabled() && ActiveBar22->isEnabled())
        years.setEnabled(true);
    // a duplicate waiting for its destination year is dropped
    ui::Tool &target = main.Tools(QStringLiteral("Anno Dest."));
    if (target.Visible())
        target.setVisible(false);
}

// ---- the card and its lines

void frmComm::SSTab1_Click()
{
    // cardShown_ tells which page was really entered, as opposed to which tab is current.
    // enterCard and leaveCard can both send the user back to the page he came from, and that
    // change of tab calls this method again. After a failed entry the index is 0 and cardShown_
    // false; after a refused exit the index is 1 and cardShown_ true. In both cases neither branch
    // runs.
    if (SSTab1->currentIndex() == 1 && !cardShown_)
        enterCard();
    else if (SSTab1->currentIndex() == 0 && cardShown_)
        leaveCard();
}

QString frmComm::headerStatement() const
{
    // Used both for the plain read in enterCard and for the locked read in lockHeader, with
    // cardJob_ as the parameter. Since the text is the same, both give the same row with the same
    // fields, and lockHeader can carry values over by field name.
    return QStringLiteral("SELECT * FROM ") + TBCom + QStringLiteral(" WHERE NUMERO_DOC = ?");
}

void frmComm::enterCard()
{
    // the card shows the current job; without one the list stays
    const db::RecordsetPtr list = DatMov->Recordset();
    if (!commOnRecord(list)) {
        SSTab1->setCurrentIndex(0);
        return;
    }
    atRoutineBoundary(QStringLiteral("Sect. SSTab1_Click()"), [&] {
        // Number, statement and parameters must be saved before BlockRdAdoTB puts the single
        // header into DatMov, because the list is gone afterwards. leaveCard runs the saved
        // statement again and looks for this number.
        cardJob_ = list->value(QStringLiteral("NUMERO_DOC"));
        listStatement_ = list->Source();
        listParams_ = list->Parameters();
        const QVariant bookmark = list->Bookmark();
        // The card's caption doubles as a flag. With three dots added it says that the header is
        // already in DatMov: it is then not read again, and the card opens for editing at once.
        // Otherwise the card opens for reading and waits for a double-click.
        const bool newHeader = SSTab1->tabText(1) == GOptions().TestoScheda + QStringLiteral("...");
        Stoplight->show();
        if (!newHeader) {
            // the header alone, read without a lock
            lockText_ = QStringLiteral("*");
            if (BlockRdAdoTB(lockConnection_, DatMov, lockText_, headerStatement(), lockFlag_, bookmark, {cardJob_}) !=
                0) {
                // cardShown_ is still false here, so the switch back to the list does not start
                // leaveCard, which has nothing to write or release.
                lockText_.clear();
                Stoplight->hide();
                SSTab1->setCurrentIndex(0);
                return;
            }
        }
        // Set before OnOff, because lockHeader refuses to lock while cardShown_ is false and a
        // card opened for editing would stay closed. NomiCol also waits for the header to be in
        // place, since it reads the discount mode from it.
        cardShown_ = true;
        setCardTools(true);
        bool editing = newHeader;
        OnOff(editing);
        refreshAddresses();
        if (vrf->text() == QLatin1String("3000"))
            Semaforo_Mngmt(vrf->text(), Stoplight, TBComm, cardJob_, DatMovv->Recordset());
        ElabVis(QStringLiteral("*"));
        NomiCol();
        SetLeftColGrid(*GridMovv, 1, 1, 1, 1);
    });
}

bool frmComm::releaseHeader()
{
    // Returns true when no lock was held or the lock has ended, and false when the database
    // refused the pending edit. On false the lock is still held, so a caller must not replace the
    // recordset: leaveCard goes back to the card, and Form_Unload cancels the edit before trying
    // again.
    if (lockFlag_ == 0)
        return true;
    // the pending edit is written inside the lock first: one the database refuses keeps the
    // lock and what the user typed, and the caller stops where it is
    const db::RecordsetPtr header = DatMov->Recordset();
    short noLock = 0;
    if (header && header->State() == db::adStateOpen && header->EditMode() != db::adEditNone &&
        BlockDBAdo(BlockWrite, header, QString(), noLock) != 0)
        return false;
    // the lock's transaction committed; a refused commit is reported and undone, and the lock
    // ends all the same
    QString commitOnly = QStringLiteral("*");
    QString position;
    SBlockRdAdoTB(lockConnection_, DatMov, commitOnly, lockFlag_, position, QVariant());
    lockFlag_ = 0;
    return true;
}

// A pending recompute of the totals ("Ricalcolo Mov.to" checked) of the job the card holds.
void frmComm::recomputePendingTotals()
{
    // Both conditions are needed: the mark says the totals are out of date, and the lock says this
    // window may write them into the header. It has to be called before releaseHeader, which ends
    // the lock.
    if (lockFlag_ != 0 && ActiveBar22->Bands(commBand).Tools(QStringLiteral("Ricalcolo Mov.to")).Checked())
        CalcTot();
}

void frmComm::leaveCard()
{
    // The steps depend on one another. Totals go into the header while it is locked, then the
    // header is written and released, and only then may the list replace it in DatMov. Running the
    // list query earlier would take the recordset away from under an edit not yet written.
    atRoutineBoundary(QStringLiteral("Sect. SSTab1_Click()"), [&] {
        recomputePendingTotals();
        if (!releaseHeader()) {
            // the database refused the header: the card stays with what was typed
            returnToPage(SSTab1, 1);
            return;
        }
        cardShown_ = false;
        Stoplight->hide();
        lockText_.clear();
        // the list again, on the same job
        if (!listStatement_.isEmpty()) {
            // The list is a new recordset, so the row is found by job number and not by an old
            // bookmark. If the job no longer matches the list's conditions, for example after its
            // state was changed, Find stops at the end and the first row becomes current. An empty
            // list is left alone.
            QueryDB2(DatMov, QString(), listStatement_, QString(), listParams_);
            const db::RecordsetPtr list = DatMov->Recordset();
            if (list && list->State() == db::adStateOpen && list->RecordCount() > 0) {
                list->MoveFirst();
                list->Find(QStringLiteral("NUMERO_DOC = ") + QString::number(cardJob_.toLongLong()));
                if (list->Eof())
                    list->MoveFirst();
            }
        }
        setCardTools(false);
        // Clears both the double-click caption and the one with the three dots. If the dots
        // stayed, the next enterCard would take the header as already loaded and skip reading it.
        SSTab1->setTabText(1, GOptions().TestoScheda);
    });
}

void frmComm::setCardTools(bool card)
{
    // The numbers follow the order in which the constructor adds the tools: 0 to 4 are "Nuova",
    // "Cancella", "Duplica", "Evasione" and "Calcola", 7 is "Uscita". They serve the list and are
    // off on the card. "Evasione" works the other way round, so it is set again by name after the
    // loop; the two statements cannot be swapped.
    ui::Band &main = ActiveBar22->Bands(commBand);
    for (int i : {0, 1, 2, 3, 4, 7, 10, 11, 12, 13, 14, 15})
        if (i < main.ToolCount())
            main.Tools(i).setEnabled(!card);
    main.Tools(QStringLiteral("Evasione")).setEnabled(card);
    // the destination year shows only while a duplicate waits for it
    main.Tools(QStringLiteral("Anno Dest.")).setEnabled(true);
    ActiveBarPP->setVisible(card);
}

bool frmComm::lockHeader()
{
    // Reads the header again, this time under a lock, and returns true when the lock is held, at
    // once if it already was. The recordset in DatMov is replaced, so a pointer taken before the
    // call no longer belongs to the card; callers have to ask DatMov for it again, as
    // Command3_Click does.
    if (lockFlag_ != 0)
        return true;
    const db::RecordsetPtr header = DatMov->Recordset();
    if (!cardShown_ || !commOnRecord(header))
        return false;
    // a change made on the header read alone goes into the locked row
    QHash<QString, QVariant> pending;
    // Only fields whose value differs from the one read are carried over. If just DESCRIZIONE was
    // edited, the other fields keep what the locked row holds, including anything another user
    // stored since the card was opened. The edit on the unlocked recordset is cancelled before
    // that recordset is replaced.
    if (header->EditMode() != db::adEditNone) {
        for (int i = 0; i < header->fields().Count(); ++i) {
            const db::Field &f = header->fields()[i];
            if (f.Value() != f.OriginalValue())
                pending.insert(f.Name(), f.Value());
        }
        header->CancelUpdate();
    }
    QString statement;
    if (BlockRdAdoTB(lockConnection_, DatMov, statement, headerStatement(), lockFlag_, QVariant(), {cardJob_}) != 0)
        return false;
    const db::RecordsetPtr locked = DatMov->Recordset();
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        locked->fields()[it.key()].setValue(it.value());
    return true;
}

void frmComm::OnOff(bool &enabled)
{
    // The parameter goes in as the request and comes out as what was granted. Asking for false
    // closes the controls but keeps a lock already held. The lock ends in releaseHeader, not here.
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. OnOff()"), [&] {
        const bool requested = enabled;
        bool fulfilledRequest = false;
        // Must come first: the next test reads CheckEvs, which shows the fulfilled state of this
        // header only after showHeaderChoices has copied RUNDOC into it.
        showHeaderChoices();
        if (CheckEvs->isChecked()) {
            // a fulfilled job: only its check box can be changed
            fulfilledRequest = requested;
            enabled = false;
        }
        // A fulfilled job is locked as well, because unticking its check box writes the header. If
        // the lock is refused, both results become false and the caption below invites another
        // double-click.
        bool held = lockFlag_ != 0;
        if (requested && !held)
            held = lockHeader();
        if (!held) {
            enabled = false;
            fulfilledRequest = false;
        }
        SSTab1->setTabText(1, enabled || fulfilledRequest ? GOptions().TestoScheda : GOptions().TestoSchedaDblClick);
        // without a customer only the customer can be chosen
        const db::RecordsetPtr header = DatMov->Recordset();
        // A customer counts as missing when NOMIN_CF is blank and the hidden RifCli is blank too.
        // The card then stays closed even if editing was granted, and only Command3 is open;
        // choosing a customer there calls OnOff again.
        const bool noCustomer = commOnRecord(header) &&
                                header->value(QStringLiteral("NOMIN_CF")).toString().trimmed().isEmpty() &&
                                RifCli->text().trimmed().isEmpty();
        if (noCustomer)
            enabled = false;
        setCardControls(enabled);
        // These two follow setCardControls, which has just given them the general state. The check
        // box stays open on a fulfilled job, and Command3 on a job without a customer, while the
        // other fields are closed.
        CheckEvs->setEnabled(enabled || fulfilledRequest);
        Command3->setEnabled(enabled || noCustomer);
        ActiveBar21->setEnabled(!noCustomer);
        ActiveBar23->setEnabled(!noCustomer);
        ui::Band &lines = ActiveBarPP->Bands(commBand);
        // Covers "Spazio" to "Note". The line detail, "Back-Order" and the warehouse list are left
        // out by name because they do not follow the editing state. Tool 0 matters beyond itself:
        // DatMovv_MoveComplete takes its state as the sign that the card is open for editing.
        for (int i = 0; i <= 12 && i < lines.ToolCount(); ++i) {
            ui::Tool &tool = lines.Tools(i);
            if (tool.Name() != QLatin1String("Dettaglio Riga") && tool.Name() != QLatin1String("Back-Order") &&
                tool.Name() != QLatin1String("Deposito"))
                tool.setEnabled(enabled);
        }
        GridMovv->setAllowUpdate(enabled);
    });
    ui::setMousePointerDefault();
}

void frmComm::setCardControls(bool enabled)
{
    // the header's own fields and buttons; the number, the customer code and the address
    // boxes are read-only and stay usable for reading and copying
    for (QWidget *w : std::initializer_list<QWidget *>{MaskEdBox41, MaskEdBox92, MaskEdBox6, Combo3, MaskEdBox10,
                                                       Command8, CheckEvs, Command1, Command3, Command6, MaskEdBox5,
                                                       MaskEdBox91, MaskEdBox4, MaskEdBox1})
        w->setEnabled(enabled);
    for (QWidget *w : std::initializer_list<QWidget *>{Text2, Text5, TextNom, TextNom1})
        w->setEnabled(true);
    RichTextBox1->setReadOnly(!enabled);
}

void frmComm::showHeaderChoices()
{
    const db::RecordsetPtr header = DatMov->Recordset();
    const QSignalBlocker quietState(Combo3);
    const QSignalBlocker quietCheck(CheckEvs);
    if (!commOnRecord(header)) {
        Combo3->setCurrentIndex(-1);
        CheckEvs->setChecked(false);
        return;
    }
    // findText gives -1 for a word that is not in the list, so an unknown state shows as no choice
    // instead of a wrong one. In RUNDOC any value other than 0 ticks the box.
    Combo3->setCurrentIndex(Combo3->findText(header->value(QStringLiteral("EVASO")).toString().trimmed()));
    CheckEvs->setChecked(header->value(QStringLiteral("RUNDOC")).toInt() != 0);
    Label41->setText(header->value(QStringLiteral("ZONA")).toString());
    Label33->setText(header->value(QStringLiteral("NAZIONE")).toString());
}

void frmComm::refreshAddresses()
{
    // An empty suffix goes with TextNom and "1" with TextNom1. eventFilter passes the same pairs
    // to ElabTextNom, so box and suffix have to be kept together in all these places.
    VisNominativo(DatMov, TextNom, 37, QString());
    VisNominativo(DatMov, TextNom1, 37, QStringLiteral("1"));
}

void frmComm::AbilitaModifica()
{
    // The caption tells whether editing can be asked for: OnOff sets the double-click text when it
    // grants nothing. On a card already open the caption differs, so a second double-click does
    // nothing.
    if (SSTab1->currentIndex() != 1 || SSTab1->tabText(1) != GOptions().TestoSchedaDblClick ||
        !commOnRecord(DatMov->Recordset()))
        return;
    bool editing = true;
    OnOff(editing);
}

void frmComm::chooseState()
{
    atRoutineBoundary(QStringLiteral("Sect. Combo3_Click()"), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        if (lockFlag_ == 0 || !commOnRecord(header) || Combo3->currentIndex() < 0)
            return;
        // Writes the state word alone; RUNDOC is not touched. CheckEvs_Click is the place where
        // the two change together.
        AggRecAdo(11, header, QStringLiteral("EVASO"), Combo3->currentText());
    });
}

void frmComm::CheckEvs_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. CheckEvs_Click()"), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        if (!cardShown_ || lockFlag_ == 0 || !commOnRecord(header))
            return;
        if (VrfCheckBox(*CheckEvs, QStringLiteral("RUNDOC"), 3, *header) == 0)
            return;
        const bool fulfilled = CheckEvs->isChecked();
        // Both values are kept before the header is changed. If reopening the lines fails further
        // down, they go back and the header again says what the lines say.
        const QVariant runBefore = header->value(QStringLiteral("RUNDOC"));
        const QVariant stateBefore = header->value(QStringLiteral("EVASO"));
        // the box's value and the state word of vocabulary 12 that goes with it
        header->fields()[QStringLiteral("RUNDOC")].setValue(fulfilled ? 1 : 0);
        QString word;
        QString key2;
        int key1 = fulfilled ? 1 : 0;
        QString state = ElabLingArt(12, word, key2, key1);
        // When the vocabulary has no word for the new value, EVASO keeps its old text while RUNDOC
        // has already changed.
        if (!state.isEmpty())
            header->fields()[QStringLiteral("EVASO")].setValue(state);
        // The question comes only when the tick was removed and the job has lines. "No" is the
        // default button, so pressing Enter does not reopen them. After "No" the header is open
        // and the lines stay as they are.
        if (!fulfilled && jobLineCount(*lockConnection_, TBComm, cardJob_) > 0 &&
            ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2, zavroTitle) == ui::vbYes) {
            try {
                // in the header's transaction: a line held elsewhere changes nothing
                reopenJobLines(*lockConnection_, TBComm, cardJob_);
            } catch (const std::exception &e) {
                header->fields()[QStringLiteral("RUNDOC")].setValue(runBefore);
                header->fields()[QStringLiteral("EVASO")].setValue(stateBefore);
                // The user's click has already cleared the box, so it is ticked again along with
                // the restored fields. The return skips OnOff below: the card remains that of a
                // fulfilled job, with only the check box open.
                const QSignalBlocker quiet(CheckEvs);
                CheckEvs->setChecked(true);
                showHeaderChoices();
                reportLockedLines(e, QStringLiteral("CheckEvs_Click()"));
                return;
            }
            ElabVis(QString());
        }
        showHeaderChoices();
        // Ticking the box closes the fields and unticking opens them. The lock is held throughout,
        // so the change stays part of the header's pending edit until the card is left.
        bool editing = !fulfilled;
        OnOff(editing);
    });
}

void frmComm::reportLockedLines(const std::exception &e, const QString &routine)
{
    // the lock conflict names the line's holder; the header's lock and transaction stay
    const PendingError p = PendingError::from(e);
    short keepLock = 0;
    QString section = routine;
    ElencoBlocchiDB(lockConnection_.get(), p.Number, keepLock, section, p.Description);
}

void frmComm::MaskEdBox92_Validate(bool &cancel)
{
    if (!MaskEdBox92->DataChanged())
        return;
    if (VerifData(*MaskEdBox92, 0, 0, 0) == 0) {
        cancel = true;
        return;
    }
    atRoutineBoundary(QStringLiteral("Sect. MaskEdBox92_Validate()"), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        // The question about the lines makes sense only with a locked header and at least one
        // line. Without them the new date is accepted and the delivery date keeps its value.
        if (lockFlag_ == 0 || !commOnRecord(header) || jobLineCount(*lockConnection_, TBComm, cardJob_) == 0)
            return;
        if (ui::MsgBox(DizionMsg(71), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        // ClipText gives the date without the separators of the mask: 12-03-24 becomes 120324. The
        // same text goes into the header's DATACONS and into the lines.
        const QString date = MaskEdBox92->ClipText();
        const QVariant before = header->value(QStringLiteral("DATACONS"));
        // the header's delivery date and the open lines' go together, written with the
        // header when the card is left, or not at all
        header->fields()[QStringLiteral("DATACONS")].setValue(date);
        try {
            carryJobDeliveryDate(*lockConnection_, TBComm, cardJob_, date);
        } catch (const std::exception &e) {
            header->fields()[QStringLiteral("DATACONS")].setValue(before);
            reportLockedLines(e, QStringLiteral("MaskEdBox92_Validate()"));
            return;
        }
        ElabVis(QString());
        if (const db::RecordsetPtr lines = DatMovv->Recordset(); lines && lines->RecordCount() > 0)
            lines->MoveFirst();
    });
}

void frmComm::Command3_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Command3_Click()"), [&] {
        if (!cardShown_ || !commOnRecord(DatMov->Recordset()))
            return;
        // the customer is written into the locked header: the header is locked first
        if (!lockHeader()) {
            bool editing = false;
            OnOff(editing);
            return;
        }
        SeekCF(QStringLiteral("C"), vrf->text());
        // The header is fetched here and not before, since lockHeader replaced the recordset. A
        // customer code above 0 means one is now set, and OnOff can open the fields it kept closed
        // without a customer. A null code counts as 0.
        const db::RecordsetPtr header = DatMov->Recordset();
        if (commOnRecord(header) && header->value(QStringLiteral("CODICE_CF")).toDouble() > 0) {
            bool editing = true;
            OnOff(editing);
        }
        refreshAddresses();
    });
}

void frmComm::Command6_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Command6_Click()"), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        // The header itself is handed to SeekSEDI for the chosen address, so the lock must already
        // be held; a click without it is ignored. Only the second address box is read again
        // afterwards.
        if (lockFlag_ == 0 || !commOnRecord(header))
            return;
        frmAltreSedi window;
        QString kind = QStringLiteral("C");
        SeekSEDI(window, kind, long(header->value(QStringLiteral("CODICE_CF")).toDouble()), true, header);
        VisNominativo(DatMov, TextNom1, 37, QStringLiteral("1"));
    });
}

void frmComm::ElabTextNom(const QString &suffix, QPlainTextEdit *box)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabTextNom()"), [&] {
        if (!cardShown_ || !commOnRecord(DatMov->Recordset()))
            return;
        // Three things must agree before the dialog may change the header: the job is not
        // fulfilled, the card is open for editing, and the lock is held. Otherwise the dialog
        // still opens, for reading.
        const bool editable =
            !CheckEvs->isChecked() && SSTab1->tabText(1) != GOptions().TestoSchedaDblClick && lockFlag_ != 0;
        {
            frmClientiSA dialog(this);
            SettaIntestatario(dialog, vrf->text(), suffix, DatMov, DatMovv, editable);
        }
        const db::RecordsetPtr header = DatMov->Recordset();
        if (suffix.isEmpty() && commOnRecord(header) &&
            !header->value(QStringLiteral("NOMIN_CF")).toString().trimmed().isEmpty()) {
            bool editing = true;
            OnOff(editing);
        }
        VisNominativo(DatMov, box, 37, suffix);
    });
}

void frmComm::showCard(int pageIndex)
{
    // A pageIndex below 0 keeps the header page that was last shown. The current tab is tested
    // again after the switch, because enterCard goes back to the list when there is no current
    // job.
    if (!SSTab1->isEnabled())
        return;
    SSTab1->setCurrentIndex(1);
    if (SSTab1->currentIndex() == 1 && pageIndex >= 0)
        SSTab2->setCurrentIndex(pageIndex);
}

void frmComm::ElabVis(const QString &mode)
{
    // Loads the lines of the current job. An empty mode follows the kind options, "%" shows all
    // kinds but leaves the options as they are, and "*" shows all kinds and clears the options
    // too. CalcTot relies on the difference: it calls with "%" and then with an empty mode to give
    // the user's view back. The order options apply in all three.
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. ElabVis()"), [&] {
        if (mode == QLatin1String("*")) {
            // A group of exclusive radio buttons does not let its checked button be cleared, so
            // exclusivity is taken off each button for the moment in which it is unchecked.
            for (QRadioButton *option : {Option1, Option2, Option3}) {
                option->setAutoExclusive(false);
                option->setChecked(false);
                option->setAutoExclusive(true);
            }
        }
        JobLineKinds kinds = JobLineKinds::All;
        if (mode != QLatin1String("%") && mode != QLatin1String("*")) {
            if (Option1->isChecked())
                kinds = JobLineKinds::Articles;
            else if (Option2->isChecked())
                kinds = JobLineKinds::Processing;
        }
        const JobLineOrder order = Option5->isChecked()   ? JobLineOrder::DeliveryDate
                                   : Option6->isChecked() ? JobLineOrder::Position
                                                          : JobLineOrder::Natural;
        if (TBComm.isEmpty() || DatMovv->ConnectionString().isEmpty())
            return;
        const db::RecordsetPtr jobs = DatMov->Recordset();
        // Without a current job the query still runs, for number 0, so that the grid does not go
        // on showing the lines of the job before.
        const qlonglong job = commOnRecord(jobs) ? jobs->value(QStringLiteral("NUMERO_DOC")).toLongLong() : 0;
        const JobLinesView view = jobLinesView(job, kinds, order, GLocale().StileDataSql);
        QueryDB2(DatMovv, TBComm, view.condition, view.order, view.params);
        // a job with lines keeps its warehouse
        GestDeppOnOff(ActiveBarPP, jobs.get(), DatMovv->Recordset().get(), true);
    });
    ui::setMousePointerDefault();
}

// ---- tools, keys and closing

void frmComm::onToolClick(ui::Tool *tool)
{
    // the keys and the searches wait while a command of the main tools runs
    busy_ = true;
    WorkWindow::onToolClick(tool);
    busy_ = false;
}

bool frmComm::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Returns true when the key is used up and false when the control with the focus should have
    // it. Other keys than F1 to F12 and Escape are left alone at once. A function key with no case
    // below is still used up.
    const bool functionKey = key >= Qt::Key_F1 && key <= Qt::Key_F12;
    if (!functionKey && key != Qt::Key_Escape)
        return false;
    // While a command runs these keys are swallowed, so a second command cannot start on top of
    // the first.
    if (busy_)
        return true;
    const bool card = SSTab1->currentIndex() == 1;
    ui::Band &main = ActiveBar22->Bands(commBand);
    ui::Band &lines = ActiveBarPP->Bands(commBand);
    switch (key) {
    case Qt::Key_F3:
        // F3 works in two steps: the first press brings up the customer page of the card, and only
        // a press made there clicks Command3.
        if (!card || SSTab2->currentIndex() != 1)
            showCard(1);
        else if (Command3->isEnabled())
            Command3->click();
        break;
    case Qt::Key_F2:
        if (!card)
            showCard(-1);
        else if (!(modifiers & Qt::ShiftModifier) && lines.Tools(1).Enabled())
            lines.Tools(1).Click(); // "Articoli"
        else if ((modifiers & Qt::ShiftModifier) && lines.Tools(2).Enabled())
            lines.Tools(2).Click(); // "Lavorazioni"
        break;
    case Qt::Key_F4:
        // Creating and deleting work from the list. Pressed on the card, F4 and F5 only go back to
        // the list, which writes and releases the header; the command itself needs a second press.
        if (card)
            SSTab1->setCurrentIndex(0);
        else
            main.Tools(QStringLiteral("Nuova")).Click();
        break;
    case Qt::Key_F5:
        if (card)
            SSTab1->setCurrentIndex(0);
        else
            main.Tools(QStringLiteral("Cancella")).Click();
        break;
    case Qt::Key_F8:
        main.Tools(QStringLiteral("Stampa")).Click();
        break;
    case Qt::Key_F9:
        // the variants of the current line
        if (card)
            openJobLineVariants(*this);
        break;
    case Qt::Key_Escape:
        // Escape closes the window from the list and returns to the list from the card. During a
        // cell edit it is handed back with false, so the editor can cancel. The last test keeps
        // the card while the grid is disabled, as it is during the article picker or "Inversione".
        if (!card) {
            Uscita();
        } else {
            // an edit in progress in the lines takes the key itself
            if (QWidget *editor = QApplication::focusWidget();
                (editor && editor != GridMovv && GridMovv->isAncestorOf(editor)) || GridMovv->hasPendingEdit())
                return false;
            if (GridMovv->isEnabled() && SSTab1->isEnabled())
                SSTab1->setCurrentIndex(0);
        }
        break;
    default:
        break;
    }
    return true;
}

void frmComm::keyPressEvent(QKeyEvent *event)
{
    if (!Form_KeyDown(event->key(), event->modifiers()))
        QWidget::keyPressEvent(event);
}

bool frmComm::eventFilter(QObject *watched, QEvent *event)
{
    // The address boxes are watched through their viewports, because that is the widget of a
    // QPlainTextEdit that receives the mouse events. Returning true keeps the double-click from
    // also selecting a word.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == TextNom->viewport()) {
            ElabTextNom(QString(), TextNom);
            return true;
        }
        if (watched == TextNom1->viewport()) {
            ElabTextNom(QStringLiteral("1"), TextNom1);
            return true;
        }
    }
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        (watched == MaskEdBox6 || watched == Combo3 || watched == CheckEvs)) {
        // the customer's page waits while the description, the state or the check box has
        // the focus; the check box while the state has it
        const bool in = event->type() == QEvent::FocusIn;
        SSTab2->setTabEnabled(1, !in);
        // When the state list loses the focus, the check box opens again only if the card is open
        // for editing, told by MaskEdBox6, or if the job is fulfilled. This follows the rule in
        // OnOff; enabling it without that test would open it on a card meant for reading.
        if (watched == Combo3 && lockFlag_ != 0)
            CheckEvs->setEnabled(!in && (MaskEdBox6->isEnabled() || CheckEvs->isChecked()));
        if (!in && watched != MaskEdBox6)
            VrfSSTab0(1, *SSTab1);
    }
    if (event->type() == QEvent::FocusOut && watched == GridMovv) {
        // the focus left the lines for another control of the window: the line is written
        // and the tools held while a cell was edited come back
        QWidget *next = QApplication::focusWidget();
        // Only a move of the focus to another control of this window ends the edit. When the
        // application loses the focus, when another window takes it, or when a modal dialog is
        // open, the pending line is left as it is and the tools stay held.
        if (next && next != GridMovv && !GridMovv->isAncestorOf(next) && isAncestorOf(next) &&
            !QApplication::activeModalWidget()) {
            if (GridMovv->hasPendingEdit())
                GridMovv->writePendingEdit();
            holdToolsWhileEditing(false);
        }
    }
    if (event->type() == QEvent::KeyPress) {
        // The answer of Form_KeyDown is returned as it stands: true stops the key here, false lets
        // it go on to the control, as with Escape in a cell being edited.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F12))
            return Form_KeyDown(key, static_cast<QKeyEvent *>(event)->modifiers());
    }
    return WorkWindow::eventFilter(watched, event);
}

void frmComm::Form_Unload()
{
    // a header held for editing is written and released, its pending totals recomputed first
    if (lockFlag_ != 0) {
        try {
            atRoutineBoundary(QStringLiteral("Sect. Form_Unload()"), [&] { recomputePendingTotals(); });
            if (!releaseHeader()) {
                // the window closes: the header the database refused goes with it
                if (const db::RecordsetPtr header = DatMov->Recordset(); header && header->State() == db::adStateOpen)
                    header->CancelUpdate();
                // The edit that was refused has just been cancelled, so this second call finds
                // nothing to write and goes straight on to ending the lock.
                releaseHeader();
            }
        } catch (const std::exception &) {
            // the close goes on: the lock routine has reported what it could
        }
    }
    cardShown_ = false;
    closeIfOpen(lockConnection_);
    WorkWindow::Form_Unload();
    // Works only for a window whose Tag ends in "Contratti", and only while the main tool of the
    // contracts is not enabled. The contracts window, its toolbar, the band and the tool are each
    // looked up, and if one is absent nothing happens. The Tag also decides which of the two tools
    // comes back.
    atRoutineBoundary(QStringLiteral("Sect. Form_Unload()"), [&] {
        // a contracts window that opened this one gets its tool back
        if (!Tag().endsWith(QLatin1String("Contratti")) ||
            mainToolEnabled(QStringLiteral("Contratti"), QStringLiteral("Contratti")))
            return;
        QWidget *contracts = GWindows().Finestre.item(QStringLiteral("Seicento"));
        auto *bar = contracts ? contracts->findChild<ui::CommandBar *>(QStringLiteral("ActiveBar31")) : nullptr;
        ui::Band *band = bar ? bar->findBand(commBand) : nullptr;
        const QString name = Tag() == QLatin1String("Gestione Preventivi Contratti")
                                 ? QStringLiteral("Preventivi Produz.")
                                 : QStringLiteral("Commesse");
        if (ui::Tool *tool = band ? band->findTool(name) : nullptr)
            tool->setEnabled(true);
    });
}

QList<WorkWindow::MainTool> frmComm::toolsToEnable() const
{
    // vrf picks the tool and Tag the bars it sits in. The exact Tag is compared first, then its
    // ending, and the last return covers the rest. A window with Tag "Gestione Preventivi
    // Contratti" and vrf 3001 gives one pair: bar "Contratti", tool "Preventivi Produz.".
    const QString tool =
        vrf->text() == QLatin1String("3001") ? QStringLiteral("Preventivi Produz.") : QStringLiteral("Commesse");
    if (Tag() == QLatin1String("Gestione Commesse Analitiche"))
        return {{QStringLiteral("Movimenti Analitici"), tool}, {QStringLiteral("zToolbarC"), tool}};
    if (Tag().endsWith(QLatin1String("Contratti")))
        return {{QStringLiteral("Contratti"), tool}};
    return {{QStringLiteral("Produzione"), tool}, {QStringLiteral("zToolbar1"), tool}};
}

void frmComm::showNameFilter(bool active)
{
    // Both controls are looked up by name and skipped when they do not exist. The first tool of
    // the bar is off while the filter is on.
    if (auto *check = findChild<QCheckBox *>(QStringLiteral("Check1")))
        check->setChecked(active);
    if (auto *bar = findChild<ui::CommandBar *>(QStringLiteral("ActiveBarPrc")); bar && bar->ToolCount() > 0)
        bar->Tools(0).setEnabled(!active);
}

// ---- the lines grid: typed lines, prices, discounts, margins and VAT

namespace
{

// The line as the lines grid holds it, by column number, with its exchange factor.
JobLine commLineOf(ui::DataGrid &grid, const db::RecordsetPtr &lines)
{
    JobLine line;
    // The loop is held by the size of the cell array and by the number of grid columns. Values
    // come from the recordset through each column's field name and not from the text on screen. A
    // column without a field, or whose field the recordset lacks, leaves its cell empty. VALUTA
    // has no column and is read on its own.
    for (int c = 0; c < jobLineCell::count && c < grid.ColumnCount(); ++c) {
        const QString field = grid.Columns(c).DataField();
        if (!field.isEmpty() && lines->fields().indexOf(field) >= 0)
            line.cells[size_t(c)] = lines->value(field);
    }
    if (lines->fields().indexOf(QStringLiteral("VALUTA")) >= 0)
        line.valuta = lines->value(QStringLiteral("VALUTA"));
    return line;
}

bool commSameValue(const QVariant &a, const QVariant &b)
{
    // A null equals only another null, so a cell going from null to 0 counts as a change. Other
    // values are compared as text: the number 5 and the text "5" are equal, while "5.00" and "5"
    // differ, which costs one write that was not needed.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

JobLineHeader commLineHeader(const db::RecordsetPtr &header, bool discountMode)
{
    JobLineHeader h;
    h.discountMode = discountMode;
    if (!commOnRecord(header))
        return h;
    // A field the header does not have gives an empty value instead of an error, so the rules also
    // work on a recordset with fewer columns. Without a current header only the discount mode is
    // filled.
    const auto field = [&header](const char *name) {
        const QString n = QString::fromLatin1(name);
        return header->fields().indexOf(n) >= 0 ? header->value(n) : QVariant();
    };
    h.vatRate = field("PERC_IVA");
    h.vatClass = field("ALIQCOD");
    h.nonDeductible = field("PERC_IND");
    h.date = field("DATA");
    h.delivery = field("DATACONS");
    return h;
}

JobLinePricing commLinePricing()
{
    JobLinePricing p;
    p.noFatMlt = GOptions().NoFatMlt;
    p.gestDC = GOptions().GestDC;
    p.priceDecimals = GOptions().NumDecPrz;
    p.workingDate = GSession().DataLavoro;
    return p;
}

} // namespace

void frmComm::NomiCol()
{
    atRoutineBoundary(QStringLiteral("Sect. NomiCol()"), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        if (!commOnRecord(header))
            return;
        // RicarScon is set here and used later by GridMovv_AfterColUpdate and CalcPrzAcq, so this
        // method has to run for each job before a line is edited; enterCard takes care of that.
        RicarScon = header->value(QStringLiteral("RICARSCON")).toInt() != 0;
        JobLineCaptionInput in;
        in.discountMode = RicarScon;
        in.noSalePrices = GOptions().NoPrezVen;
        in.noPurchasePrices = GOptions().NoPrezAcq;
        in.noDiscounts = GOptions().NoSconti;
        in.layoutWithoutDiscounts = GJobs().PersGridLinee;
        in.causalParty = header->value(QStringLiteral("CLFR_CAUS")).toString();
        in.causalKind = header->value(QStringLiteral("TIPO_CAUS")).toString();
        const JobLineCaptions out = jobLineCaptions(in);
        // The results are optional values: one that is not set means that the caption or
        // visibility stays as it is, not that the column is hidden.
        if (out.priceCaption)
            GridMovv->Columns(jobLineCell::purchase).setCaption(DizionMsg(*out.priceCaption));
        if (out.percentCaption)
            GridMovv->Columns(jobLineCell::percent).setCaption(DizionMsg(*out.percentCaption));
        if (out.pricesVisible)
            for (int c : {jobLineCell::purchase, jobLineCell::percent, jobLineCell::unitTotal})
                GridMovv->Columns(c).setVisible(*out.pricesVisible);
        if (out.discountsVisible)
            for (int c : {jobLineCell::discount2, jobLineCell::discount3})
                GridMovv->Columns(c).setVisible(*out.discountsVisible);
        if (out.discountCaption)
            GridMovv->Columns(jobLineCell::discount2).setCaption(DizionMsg(*out.discountCaption));
    });
}

bool frmComm::addTypedLine()
{
    // Creates the record behind a line typed into the empty last row: append, let CalcTotMovRR0
    // fill it from the header, then write it. Without a current job or an open recordset nothing
    // is appended. lineJustAdded_ is set at the end so that the next GridMovv_AfterColUpdate knows
    // the line is new.
    const db::RecordsetPtr header = DatMov->Recordset();
    const db::RecordsetPtr lines = DatMovv->Recordset();
    if (!commOnRecord(header) || !lines || lines->State() != db::adStateOpen)
        return false;
    short noLock = 0;
    if (BlockDBAdo(BlockAppend, lines, QString(), noLock) != 0)
        return false;
    const bool written = atRoutineBoundary(QString(), [&] {
        CalcTotMovRR0(vrf->text().toInt(), QStringLiteral("V"), header, lines, nullptr, 0, 0);
        lines->Update();
    });
    if (!written) {
        // A failure after the append can leave a half-filled record in edit. It is dropped, or the
        // next move in the grid could try to write it. The state is tested first because the error
        // may also have closed the recordset.
        if (lines->State() == db::adStateOpen && lines->EditMode() != db::adEditNone)
            lines->CancelUpdate();
        return false;
    }
    lineJustAdded_ = true;
    return true;
}

void frmComm::GridMovv_BeforeColUpdate(int column, const QVariant &oldValue, bool &cancel)
{
    // A grid tagged X is left alone here, as in GridMovv_AfterColUpdate and DatMovv_MoveComplete.
    // On the empty last row there is no stored line yet to compare the entry with, so no question
    // is asked.
    if (GridMovv->Tag() == QLatin1String("X") || GridMovv->onAddRow())
        return;
    const db::RecordsetPtr lines = DatMovv->Recordset();
    if (!commOnRecord(lines))
        return;
    // the questions come before the value is taken: No keeps the stored value
    const int question = jobLineCellQuestion(column, oldValue, commLineOf(*GridMovv, lines));
    if (question != 0 && ui::MsgBox(DizionMsg(question), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        cancel = true;
}

void frmComm::GridMovv_AfterColUpdate(int column)
{
    // The flag is read and cleared in one step, ahead of the returns below, so it applies to a
    // single update. On a line just created the rules run only for the ordered quantity; for the
    // other columns the typed value stands as it is.
    const bool fresh = std::exchange(lineJustAdded_, false);
    if (GridMovv->Tag() == QLatin1String("X") || (fresh && column != jobLineCell::ordered))
        return;
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr lines = DatMovv->Recordset();
        if (!commOnRecord(lines))
            return;
        if (const QString typed = lines->value(QStringLiteral("DATACONS")).toString().trimmed();
            column == jobLineCell::delivery && !typed.isEmpty()) {
            // a wrong date is told; the entry stands
            ui::MaskEdBox check;
            check.setText(typed);
            check.setDataChanged(true);
            VerifData(check, 0, 2, 0);
        }
        // Taken after the typed value has reached the recordset, so it already contains the entry.
        // The comparison below then finds only what the rules changed beyond it, and cells they
        // did not touch are not written again.
        const JobLine before = commLineOf(*GridMovv, lines);
        // the question, if any, was answered Yes before the value was taken
        const JobLineChange change =
            jobLineCellChanged(column, QVariant(), before, commLineHeader(DatMov->Recordset(), RicarScon),
                               commLinePricing(), [](int) { return true; });
        // only the cells the rules changed are written, into the line held for this edit
        for (int c = 0; c < jobLineCell::count && c < GridMovv->ColumnCount(); ++c) {
            const QString field = GridMovv->Columns(c).DataField();
            if (field.isEmpty() || commSameValue(before.cells[size_t(c)], change.line.cells[size_t(c)]))
                continue;
            lines->fields()[field].setValue(change.line.cells[size_t(c)]);
        }
    });
}

void frmComm::GridMovv_BeforeColEdit(int, bool &cancel)
{
    // The tool stands in for the line's RUN field: DatMovv_MoveComplete copies it there at each
    // move. On the empty last row the tool says nothing about the new line, so typing is allowed.
    if (!GridMovv->onAddRow() && ActiveBarPP->Bands(commBand).Tools(QStringLiteral("Evasa")).Checked()) {
        // a fulfilled line keeps what it holds
        cancel = true;
        return;
    }
    holdToolsWhileEditing(true);
}

void frmComm::holdToolsWhileEditing(bool editing)
{
    // The enabled state of the list's tab serves as the flag, so no member is needed. A call that
    // asks for the state already in force returns at once: true while the tab is disabled, or
    // false while it is enabled. GridMovv_AfterColEdit and the focus branch of eventFilter can
    // thus both release the tools.
    if (editing != SSTab1->isTabEnabled(0))
        return;
    SSTab1->setTabEnabled(0, !editing);
    for (ui::CommandBar *bar : {ActiveBarPP, ActiveBar23, ActiveBar21})
        bar->setEnabled(!editing);
}

void frmComm::GridMovv_AfterColEdit(int column)
{
    // a line created for a value that was then refused is an ordinary line from now on
    lineJustAdded_ = false;
    ActiveBar22->Bands(commBand).Tools(QStringLiteral("Ricalcolo Mov.to")).setChecked(true);
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr lines = DatMovv->Recordset();
        if (GridMovv->onAddRow() || !commOnRecord(lines))
            return;
        // The search is decided and the line copied before writePendingEdit, so both rest on the
        // line as it was edited. It takes a line whose NUMERO is still 0, the tool "Auto Art."
        // checked, and an entry in the code or description column.
        const bool articleSearch = lines->value(QStringLiteral("NUMERO")).toInt() == 0 &&
                                   ActiveBarPP->Bands(commBand).Tools(QStringLiteral("Auto Art.")).Checked() &&
                                   (column == jobLineCell::code || column == jobLineCell::description);
        const JobLine line = commLineOf(*GridMovv, lines);
        if (!GridMovv->writePendingEdit())
            return;
        // Most of the pricing was done in GridMovv_AfterColUpdate; the margin waits until the line
        // has been written. When jobLineMargin gives nothing, PREZZ_SCRC keeps its value. The
        // record is tested again because writing can change the current row, and a failed write
        // also stops the article search.
        if (const std::optional<double> margin = jobLineMargin(column, line, commLinePricing()))
            if (commOnRecord(lines) && AggRecAdo(1, lines, QStringLiteral("PREZZ_SCRC"), *margin) != 0)
                return;
        // the article picker on the articles whose code or description begins with the text
        if (articleSearch && !line.cells[size_t(column)].toString().trimmed().isEmpty())
            InsArticoli(column == jobLineCell::code ? QStringLiteral("CODICE") : QStringLiteral("DESCRIZION"),
                        line.cells[size_t(column)].toString().trimmed());
    });
    // Stands outside the boundary, so the early returns inside it still lead here. Otherwise a
    // refused line would leave the list's tab and the three toolbars disabled.
    holdToolsWhileEditing(false);
}

void frmComm::InsArticoli(const QString &field, const QString &prefix)
{
    atRoutineBoundary(QStringLiteral("Sect. InsArticoli()"), [&] {
        // The picker is asked for by name and signature. If nothing answers to it, the user is
        // told and the method ends. With an empty field and prefix, as from the "Articoli" tool,
        // no text narrows the choice; after typing AB in the code column it opens on CODICE
        // beginning with AB.
        const auto seekA =
            windowRequest<void(QWidget *, const QString &, const QString &, const QString &, const QString &)>(
                QStringLiteral("SeekA"));
        if (!seekA) {
            answerNotAvailable();
            return;
        }
        seekA(this, vrf->text(), vrf->text(), field, prefix);
        ActiveBarPP->setFocus();
        if (GridMovv->isEnabled())
            GridMovv->setFocus();
    });
}

void frmComm::GridMovv_ButtonClick(int column)
{
    atRoutineBoundary(QString(), [&] {
        // The button needs a line that already exists, so the empty last row gets a message. A
        // grid open only for reading ignores the click silently.
        if (GridMovv->onAddRow() || !commOnRecord(DatMovv->Recordset())) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        if (!GridMovv->AllowUpdate())
            return;
        if (column == jobLineCell::vatCode) {
            // the chosen rate is written into the held line with its class and deduction,
            // the VAT-inclusive total follows
            if (!GridMovv->hasPendingEdit() || GridMovv->writePendingEdit())
                SeekSettori(2, this, QString());
            // The mark is set whether or not a rate was chosen. At worst the totals are computed
            // once more than needed; a mark left out would keep old totals in the header.
            ActiveBar22->Bands(commBand).Tools(QStringLiteral("Ricalcolo Mov.to")).setChecked(true);
        }
        GridMovv->setFocus();
    });
}

void frmComm::DatMovv_MoveComplete()
{
    if (GridMovv->Tag() == QLatin1String("X"))
        return;
    atRoutineBoundary(QStringLiteral("Sect. DatMovv_MoveComplete()"), [&] {
        const db::RecordsetPtr lines = DatMovv->Recordset();
        if (SSTab1->currentIndex() == 1 && cardShown_)
            GestDeppOnOff(ActiveBarPP, DatMov->Recordset().get(), lines.get(), true);
        ui::Band &band = ActiveBarPP->Bands(commBand);
        const bool onLine = commOnRecord(lines);
        // Tool 0, "Spazio", is enabled by OnOff together with editing, and its state is used as
        // that sign: on a card open for reading the two tools keep their disabled state. Both are
        // unticked first, so without a current line they do not show the values of the line
        // before.
        for (const char *name : {"Evasa", "Esclusa"}) {
            ui::Tool &tool = band.Tools(QString::fromLatin1(name));
            if (band.Tools(0).Enabled())
                tool.setEnabled(onLine);
            tool.setChecked(false);
        }
        if (onLine) {
            band.Tools(QStringLiteral("Evasa")).setChecked(lines->value(QStringLiteral("RUN")).toInt() != 0);
            band.Tools(QStringLiteral("Esclusa")).setChecked(lines->value(QStringLiteral("ESCL")).toInt() != 0);
        }
    });
}

void frmComm::CalcTot()
{
    // Recomputes the totals of the job in DatMov from its lines. With only the articles on view
    // the processing lines would be missing from the sums, which is why the full view is loaded
    // first and the user's own view afterwards.
    const db::RecordsetPtr header = DatMov->Recordset();
    if (!commOnRecord(header))
        return;
    ui::setMousePointerHourglass();
    // the totals count every line, whatever kind the card shows
    ElabVis(QStringLiteral("%"));
    // The leading :: calls the free function and not this method again. The mark is cleared only
    // when it reports success; after a failure it stays, and leaving the card tries again.
    if (::CalcTot(header, DatMovv->Recordset(), vrf->text()))
        ActiveBar22->Bands(commBand).Tools(QStringLiteral("Ricalcolo Mov.to")).setChecked(false);
    ElabVis(QString());
    // Gives the header back to its control, so that the bound boxes show the values just computed.
    DatMov->setRecordset(header);
    ui::setMousePointerDefault();
}

void frmComm::TotFatt()
{
    const db::RecordsetPtr list = DatMov->Recordset();
    if (!list || list->State() == 0 || list->RecordCount() <= 0) {
        ui::MsgBox(DizionMsg(4), ui::vbInformation, zavroTitle);
        return;
    }
    // the SERVICE user may recompute every listed job first, after three questions
    bool recompute = false;
    // The second and third questions come only after a Yes to the one before. A No at any point
    // only skips the recompute; the sums of the listed jobs are still shown.
    if (GSession().UtenteService && ui::MsgBox(DizionMsg(702), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes)
        recompute = ui::MsgBox(DizionMsg(35), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes &&
                    ui::MsgBox(DizionMsg(531), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
    ui::setMousePointerHourglass();
    JobListSums sums;
    QList<qlonglong> unchanged;
    const bool done = atRoutineBoundary(QStringLiteral("Sect. TotFatt()"), [&] {
        if (recompute) {
            QList<qlonglong> jobs;
            // The loop moves through the recordset the grid shows, so the position is kept and put
            // back. The numbers are collected first and the recompute then works from them,
            // without touching the list.
            const QVariant here = list->Bookmark();
            for (list->MoveFirst(); !list->Eof(); list->MoveNext())
                jobs << list->value(QStringLiteral("NUMERO_DOC")).toLongLong();
            list->setBookmark(here);
            db::Connection connection;
            connection.Open(DatMov->ConnectionString());
            unchanged = recomputeJobs(connection, TBCom, TBComm, jobs, vrf->text());
            connection.Close();
        }
        // The sums come from a recordset of their own, with money fields the list does not carry,
        // under the list's conditions and parameters. It is opened after the recompute and so
        // reads the new totals.
        auto jobs = std::make_shared<db::Recordset>();
        jobs->Open(QueryAttiva(list,
                               QStringLiteral(" ,TOTACQ, CAMBIO, TOTXXX, TOTLXXX, PREVCONS, PREVENTIVO, RICARSCON, "
                                              "COSTOMEDIO, COSTIVARI, QTAPROD"),
                               0),
                   DatMov->ConnectionString(), db::adOpenKeyset, db::adLockReadOnly, list->Parameters());
        for (; !jobs->Eof(); jobs->MoveNext())
            sums.add(jobSumFigures(jobs));
        jobs->Close();
    });
    ui::setMousePointerDefault();
    // After a failure nothing is shown, since the sums may cover only part of the list.
    if (!done)
        return;
    QString text = jobListSumsText(sums);
    if (!unchanged.isEmpty()) {
        // the jobs another user held were left as they were
        QStringList numbers;
        for (const qlonglong job : unchanged)
            numbers << QString::number(job);
        text += QStringLiteral("\r\n") + DizionMsg(136) + QStringLiteral(" ") + numbers.join(QStringLiteral(", "));
    }
    ui::MsgBox(text, ui::vbInformation, zavroTitle);
}

void frmComm::CalcPrzAcq()
{
    const db::RecordsetPtr header = DatMov->Recordset();
    if (!commOnRecord(header))
        return;
    // Both questions need a Yes, and the second is asked only after the first; otherwise nothing
    // has been changed yet.
    if (ui::MsgBox(DizionMsg(126), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes ||
        ui::MsgBox(DizionMsg(531), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    ui::setMousePointerHourglass();
    // Marked before the work starts, so the totals are recomputed when the card is left even if
    // the refresh stops halfway with some lines already changed.
    ActiveBar22->Bands(commBand).Tools(QStringLiteral("Ricalcolo Mov.to")).setChecked(true);
    const bool done = atRoutineBoundary(QStringLiteral("Sect. CalcPrzAcq()"), [&] {
        db::Connection connection;
        connection.Open(DatMovv->ConnectionString());
        refreshJobPurchasePrices(connection,
                                 connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")),
                                 TBComm, header->value(QStringLiteral("NUMERO_DOC")).toLongLong(), RicarScon);
        connection.Close();
    });
    // The prices were changed through a separate connection, which the recordset in the grid knows
    // nothing about, so the lines are read again. This happens after a failure too; only the
    // closing message depends on success.
    ElabVis(QString());
    ui::setMousePointerDefault();
    if (done)
        ui::MsgBox(DizionMsg(43), ui::vbInformation, zavroTitle);
}
