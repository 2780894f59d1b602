/*
 * Shows the bank movements of one year as a list and as a card, both on the recordset of DatMov.
 * ElabSqll turns the year, bank, month, order and filter tools into the list's statement; a change
 * of year first binds DatMov to the other table. Opening the card locks the current row through
 * lock_, and going back must pass the check of newMovement_, write what is pending and release the
 * lock. Pickers and options change the row directly, then the card is shown again, with DisMask
 * deciding from the row's values what may be edited. DatMov's recordset is replaced along the way,
 * so methods fetch it again instead of keeping it.
 */
#include "treasury/frmTesMov.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalPrintLists.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/DedicatedLists.h"
#include "lookup/SeekXXX.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ValueText.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"
#include "printing/frmSqlXX.h"
#include "treasury/MovementListFilter.h"
#include "treasury/MovementPickers.h"
#include "treasury/MovementPrints.h"
#include "treasury/frmClientiDE.h"
#include "treasury/frmTesAnt.h"
#include "treasury/frmTesImp.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

const QString zavro = QStringLiteral("Zavro");

void inform(int message)
{
    ui::MsgBox(DizionMsg(message), ui::vbInformation, zavro);
}

// Text of spaces counts as blank, but "0" doesn't. Numeric fields are tested with isSet instead,
// for which 0 and null are both missing.
bool isBlank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

bool isSet(const QVariant &v)
{
    // Text that is not a number converts to 0 and so counts as not set; a negative number counts
    // as set.
    return !v.isNull() && v.toDouble() != 0;
}

bool hasCurrent(const db::RecordsetPtr &rs)
{
    // The order matters: the pointer and the open state are tested first, because the count and
    // the position can be asked only of an open recordset.
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof();
}

// An option button in a frame (the frame gets a vertical layout when it has none).
QRadioButton *addOption(QGroupBox *frame, const QString &name, const QString &caption)
{
    if (!frame->layout())
        frame->setLayout(new QVBoxLayout);
    auto *button = new QRadioButton(caption, frame);
    button->setObjectName(name);
    frame->layout()->addWidget(button);
    return button;
}

} // namespace

// Controls are made page by page, because setPage decides where the following ones go. The lock
// and the check of new movements come after DatMov, which they use, and the signals are connected
// after the starting values are set, so that these don't start a query.
frmTesMov::frmTesMov(QWidget *parent)
    : WorkWindow(QStringLiteral("frmTesMov"), QStringLiteral("Movimenti Bancari"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Importa Flussi"),
                              QStringLiteral("Dati Cont."), QStringLiteral("Ricerca"), QStringLiteral("ISA"),
                              QStringLiteral("ISS"), QStringLiteral("ISB"), QStringLiteral("Tesoreria"),
                              QStringLiteral("BI"), QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    // the captions and tips of the design (the list filters' three tools show short words)
    const struct {
        // A null caption leaves the tool the caption it already has; the tip is set for each row.
        const char *tool, *caption, *tip;
    } designTexts[] = {{"Crea", nullptr, "Crea"},
                       {"Cancella", nullptr, "Cancella"},
                       {"Importa Flussi", nullptr, "Importa Flussi Previsionali"},
                       {"Dati Cont.", nullptr, "Dati contabili"},
                       {"Ricerca", nullptr, "Condizioni di Ricerca"},
                       {"ISA", "All", "Visualizza tutti i movimenti"},
                       {"ISS", "Mov.", "Visualizza solo i movimenti saldati"},
                       {"ISB", "Budget", "Visualizza solo i movimenti non saldati (budget)"},
                       {"Tesoreria", nullptr, "Dettaglio Anticipi"},
                       {"BI", nullptr, "Business Intelligence"},
                       {"Stampa", nullptr, "Stampa"}};
    for (const auto &t : designTexts) {
        ui::Tool &tool = band.Tools(QString::fromUtf8(t.tool));
        if (t.caption)
            tool.setCaption(QString::fromUtf8(t.caption));
        tool.setToolTipText(QString::fromUtf8(t.tip));
    }
    // The list starts unfiltered: while ISA is checked, ElabSqll ignores the other two tools.
    band.Tools(QStringLiteral("ISA")).setChecked(true);
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    Combo1 = addControl<QComboBox>(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("Selezionare l'Esercizio ..."));
    Combo2 = addControl<QComboBox>(QStringLiteral("Combo2"));
    Combo2->setToolTip(QStringLiteral("Ordina per Data, Banca, Causale, Classif. o ..."));
    // The position of an entry is its meaning: ElabSqll passes the index on as the sort order, and
    // the advances print uses it too. Entries can't be moved or inserted without changing both.
    Combo2->addItems({QStringLiteral("... per Data Valuta"), QStringLiteral("... per Scadenza"),
                      QStringLiteral("... per Data Estinz."), QStringLiteral("... per Data"),
                      QStringLiteral("... Ordine naturale!")});
    DatBanche = addDataControl(QStringLiteral("DatBanche"));
    DatBanche->hide();
    DBCombo1 = addControl<ui::DataCombo>(QStringLiteral("DBCombo1"));
    DBCombo1->setRowSource(DatBanche);
    DBCombo1->setListField(QStringLiteral("NOMINATIVO"));
    DBCombo1->setToolTip(QStringLiteral("Selezionare Banca corrente (altrimenti <Tutte>) - doppio-click per <Tutte>"));
    Label5 = addControl<QLabel>(QStringLiteral("Label5"));
    Label5->setText(QStringLiteral("C/C ..."));
    MaskEdBox40 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox40"));
    // The mask takes up to twenty characters and turns letters into capitals.
    MaskEdBox40->setMask(QStringLiteral(">") + QString(20, u'&'));
    MaskEdBox40->setToolTipText(QStringLiteral("Ricerca per N° Movimento"));
    DatMov = addDataControl(QStringLiteral("DatMov"));
    const QString amount = QStringLiteral("#,###.#0");
    // RUN has to stay the first column: the lines below hide column 0 and give it the button, and
    // GridMov_ButtonClick answers only to column 0.
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("RUN"), QStringLiteral("Spnt"), QStringLiteral("Yes/No")},
                       {QStringLiteral("DATAV"), QStringLiteral("Valuta"), QStringLiteral("0#-##-##")},
                       {QStringLiteral("CAUSALE"), QStringLiteral("Causale")},
                       {QStringLiteral("CLASSIF"), QStringLiteral("Classificazione")},
                       {QStringLiteral("BANCA"), QStringLiteral("Risorsa")},
                       {QStringLiteral("VALUTA"), QStringLiteral("Valuta")},
                       {QStringLiteral("ENTRATA"), QStringLiteral("Entrata"), amount},
                       {QStringLiteral("USCITA"), QStringLiteral("Uscita"), amount},
                       {QStringLiteral("NOMIN_CF"), QStringLiteral("Soggetto")}});
    // The tick column is shown only in the tick list, and only it has the cell button.
    GridMov->Columns(0).setVisible(false);
    GridMov->Columns(0).setButton(true);
    Slider1 = addControl<QSlider>(QStringLiteral("Slider1"));
    Slider1->setOrientation(Qt::Horizontal);
    // One position more than the twelve months on the label; the value goes to the list filter as
    // it is, 13 included.
    Slider1->setRange(1, 13);
    Slider1->setPageStep(1);
    Slider1->setValue(1);
    Label1 = addControl<QLabel>(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Gen  Feb  Mar  Apr  Mag  Giu  Lug  Ago  Set  Ott  Nov  Dic"));

    setPage(SSTab1, 1);
    // Makes a labelled box bound to a field of the movement. The field name is read back later
    // through DataField(), by the check of the amounts and by ElabOpt, so it must be the real
    // column name.
    const auto box = [this](const char *name, const char *field, const char *label) {
        auto *b = addLabelledControl<ui::MaskEdBox>(QString::fromLatin1(name), QString::fromUtf8(label));
        b->setDataSource(DatMov);
        b->setDataField(QString::fromLatin1(field));
        return b;
    };
    const QString dateMask = QStringLiteral("##-##-##");
    MaskEdBox6 = box("MaskEdBox6", "NUMERO", "N° Mov.");
    MaskEdBox6->setMaxLength(20);
    MaskEdBox2 = box("MaskEdBox2", "DATA", "Data");
    MaskEdBox1 = box("MaskEdBox1", "DATAV", "Valuta");
    MaskEdBox8 = box("MaskEdBox8", "DATACONS", "Scadenza");
    MaskEdBox9 = box("MaskEdBox9", "DATAPRO", "Data");
    for (ui::MaskEdBox *date : {MaskEdBox2, MaskEdBox1, MaskEdBox8, MaskEdBox9})
        date->setMask(dateMask);
    Text4 = box("Text4", "BANCA", "Risorsa");
    Label6 = addControl<QLabel>(QStringLiteral("Label6"));
    Command2 = addControl<QPushButton>(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("Selezionare la Risorsa (Banca o Cassa)"));
    Text2 = box("Text2", "NUMCAUS", "Causale");
    Text3 = box("Text3", "CAUSALE", "");
    Command1 = addControl<QPushButton>(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Selezionare la Causale Tesoreria"));
    Text7 = box("Text7", "CLASSIF", "Classificazione");
    Command3 = addControl<QPushButton>(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("Selezionare la Classificazione"));
    Text8 = box("Text8", "CODICE_CF", "Soggetto");
    Text9 = box("Text9", "NOMIN_CF", "");
    Command4 = addControl<QPushButton>(QStringLiteral("Command4"));
    Command4->setToolTip(QStringLiteral("Selezionare il Soggetto (Cliente o Fornitore)"));
    // These fields are filled by the pickers only, which keeps code and description in step;
    // typing here could separate them.
    for (ui::MaskEdBox *picked : {Text4, Text2, Text3, Text7, Text8, Text9})
        picked->setReadOnly(true);
    for (QPushButton *button : {Command2, Command1, Command3, Command4})
        button->setText(QStringLiteral("..."));
    Frame3 = addControl<QGroupBox>(QStringLiteral("Frame3"));
    Option3 = addOption(Frame3, QStringLiteral("Option3"), QStringLiteral("Non prorogabile"));
    Option4 = addOption(Frame3, QStringLiteral("Option4"), QStringLiteral("prorogabile"));
    MaskEdBox7 = box("MaskEdBox7", "NOTE", "Campo Note");
    MaskEdBox7->setMaxLength(50);
    Label3 = addControl<QLabel>(QStringLiteral("Label3"));
    Frame2 = addControl<QGroupBox>(QStringLiteral("Frame2"));
    Frame2->setTitle(QStringLiteral(" Dettaglio Movimento "));
    setPage(SSTab1, 1);
    Frame1 = addControl<QGroupBox>(QStringLiteral("Frame1"));
    Option1 = addOption(Frame1, QStringLiteral("Option1"), QStringLiteral("Entrata"));
    Option2 = addOption(Frame1, QStringLiteral("Option2"), QStringLiteral("Uscita"));
    // each amount box says which of the two amounts it holds; the tip names the currency
    MaskEdBox3 = box("MaskEdBox3", "ENTRATA", "Entrata in valuta");
    MaskEdBox5 = box("MaskEdBox5", "USCITA", "Uscita in valuta");
    MaskEdBox4 = box("MaskEdBox4", "COSTI", "Costi");
    for (ui::MaskEdBox *a : {MaskEdBox3, MaskEdBox5, MaskEdBox4})
        a->setFormat(amount);
    for (ui::MaskEdBox *a : {MaskEdBox3, MaskEdBox5})
        a->setToolTipText(QStringLiteral("Importo in valuta"));
    MaskEdBox351 = box("MaskEdBox351", "CAMBIO", "Valore di cambio corrente");
    MaskEdBox351->setFormat(QStringLiteral("#,###.######0"));
    Label13 = addControl<QLabel>(QStringLiteral("Label13"));
    Label13->setText(QStringLiteral("Valuta e cambio: EURO"));
    Command10 = addControl<QPushButton>(QStringLiteral("Command10"));
    Command10->setText(QStringLiteral("..."));
    Command10->setToolTip(QStringLiteral("Selezionare la Valuta"));
    // the receipt/payment switch and the amounts, each with its label (the exchange rate with
    // the currency and its picker beside it), belong to the frame " Dettaglio Movimento "
    {
        // The parent of each box is moved, so its label goes with it. Being inside Frame2 also
        // matters for locking: DisMask disables the frame once and the amounts follow, and
        // movementEditable reads the result.
        auto *layout = new QVBoxLayout(Frame2);
        for (QWidget *w :
             std::initializer_list<QWidget *>{Frame1, MaskEdBox3->parentWidget(), MaskEdBox5->parentWidget(),
                                              MaskEdBox4->parentWidget(), MaskEdBox351->parentWidget()})
            layout->addWidget(w);
    }
    setPage(nullptr, 0);

    lock_ = std::make_unique<DetailTabLock>(DatMov, QStringLiteral("NUMERO_DOC"));
    // The function is called later, when the user tries to leave the card, so it judges the row as
    // it is then.
    newMovement_ =
        std::make_unique<NewRecordCheck>(DatMov, QStringLiteral("NUMERO_DOC"), [this] { return missingFields(); });
    installTabGuard(*SSTab1);
    // The signal gives only the new page. The page being left comes from shownTab_, which the
    // handler updates after it has been passed on.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(shownTab_); });
    connect(GridMov, &ui::DataGrid::DblClick, this, [this] {
        // The card is opened only from the list and only while its tab is visible.
        if (SSTab1->isTabVisible(1) && SSTab1->currentIndex() == 0)
            SSTab1->setCurrentIndex(1);
    });
    connect(GridMov, &ui::DataGrid::ButtonClick, this, [this](int column) { GridMov_ButtonClick(column); });
    connect(DatMov, &ui::DataControl::MoveComplete, this, [this](int) {
        VrfSSTab0(1, *SSTab1);
        showRowAgain();
    });
    // A newly bound recordset may come without a move, and the labels and option buttons, which
    // are not bound, would keep the values of the previous row.
    connect(DatMov, &ui::DataControl::recordsetBound, this, [this] { showRowAgain(); });

    // activated comes only from a choice by the user, so filling or setting the two lists in code
    // doesn't run a query.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this](int) { ElabSqll(); });
    connect(DBCombo1, &ui::DataCombo::Click, this, [this] { DBCombo1_Click(); });
    connect(DBCombo1, &ui::DataCombo::DblClick, this, [this] { DBCombo1_DblClick(); });
    connect(Slider1, &QSlider::valueChanged, this, [this](int) { ElabSqll(); });
    connect(MaskEdBox40, &ui::MaskEdBox::Change, this, [this] {
        // This handler and the next test the same option from opposite sides, so a search runs
        // either at each change of the text or on leaving the box, not both.
        if (!GOptions().RicTab)
            searchTyped();
    });
    connect(MaskEdBox40, &ui::MaskEdBox::LostFocus, this, [this] {
        if (GOptions().RicTab)
            searchTyped();
    });

    connect(Command2, &QPushButton::clicked, this, [this] {
        ElabInser(true, DatMov, QStringLiteral("Risorse Tesoreria"), QStringLiteral("XIMPOSTAZ.mdf"),
                  QStringLiteral("SELECT NOMINATIVO, CC FROM tbBanche WHERE Len(NOMINATIVO) > 0"));
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        ElabInser(true, DatMov, QStringLiteral("Causali Tesoreria"), QStringLiteral("CONTAB.mdf"),
                  QStringLiteral("SELECT NUMERO, CAUSALE, NOTE FROM tbTCaus"));
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        // With a causal on the row, say 12, the list holds the classifications of causal 12;
        // without one, or with a negative number, it holds the whole table. The parameter list
        // repeats the same condition because it must match the presence of the "?".
        const QVariant causal = DatMov->Recordset()->value(QStringLiteral("NUMCAUS"));
        ElabInser(true, DatMov, QStringLiteral("Classificazioni"), QStringLiteral("CONTAB.mdf"),
                  isSet(causal) && causal.toDouble() > 0
                      ? QStringLiteral("SELECT * FROM tbTCauss WHERE NUMERO = ? ORDER BY SQZ")
                      : QStringLiteral("SELECT * FROM tbTClas ORDER BY Classif"),
                  isSet(causal) && causal.toDouble() > 0 ? QVariantList{causal} : QVariantList{});
    });
    connect(Command4, &QPushButton::clicked, this, [this] { ElabInserC(true, DatMov); });
    connect(Command10, &QPushButton::clicked, this, [this] {
        SeekValute(this, QStringLiteral("7000"));
        // The currency label and the enabled state of the buttons are not bound to the row, so
        // they are refreshed by hand after the choice.
        DisMask();
    });
    // clicked is used because setChecked doesn't send it: showRowAgain can set the buttons for
    // each row shown without ElabOpt taking it as an edit.
    connect(Option1, &QRadioButton::clicked, this, [this] { ElabOpt(1); });
    connect(Option2, &QRadioButton::clicked, this, [this] { ElabOpt(2); });
    connect(Option3, &QRadioButton::clicked, this, [this] { ElabOpt(3); });
    connect(Option4, &QRadioButton::clicked, this, [this] { ElabOpt(4); });

    // Field checks: dates may be empty; amounts must be numbers (the stored value comes back).
    for (ui::MaskEdBox *date : {MaskEdBox2, MaskEdBox1, MaskEdBox8, MaskEdBox9}) {
        connect(date, &ui::MaskEdBox::Validate, date, [date](bool &cancel) {
            // The sense is opposite to that of VerifNumMask below: for dates 0 is the refusal, for
            // numbers anything but 0.
            if (VerifData(*date, 0, 1, 0) == 0)
                cancel = true;
        });
    }
    for (ui::MaskEdBox *a : {MaskEdBox3, MaskEdBox5, MaskEdBox4}) {
        connect(a, &ui::MaskEdBox::Validate, this, [this, a](bool &cancel) {
            // Looked up at each check, since the recordset of DatMov may have been replaced after
            // the connection was made. With no current row the previous value is empty.
            const db::RecordsetPtr rs = DatMov->Recordset();
            const QString previous = hasCurrent(rs) ? rs->value(a->DataField()).toString() : QString();
            if (VerifNumMask(*a, previous) != 0)
                cancel = true;
        });
    }
    // MaskEdBox40 is left out because it is the search box and holds no field of the movement.
    for (ui::MaskEdBox *b : findChildren<ui::MaskEdBox *>())
        if (b != MaskEdBox40)
            connect(b, &ui::MaskEdBox::LostFocus, this, [this, b] { VrfSSTab0(2, *SSTab1, b); });

    toolsNotAvailable(ActiveBar21,
                      {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Importa Flussi"),
                       QStringLiteral("Dati Cont."), QStringLiteral("ISA"), QStringLiteral("ISS"),
                       QStringLiteral("ISB"), QStringLiteral("Tesoreria"), QStringLiteral("Stampa"),
                       QStringLiteral("Ricerca"), QStringLiteral("BI")});
}

frmTesMov::~frmTesMov() = default;

// The pictures are set in three calls that differ in the last argument. The list is emptied
// between them, or names left from the previous call would be set again: without it the last call
// would carry "BI" followed by seven tools of the second list.
void frmTesMov::CaricaIcone()
{
    atRoutineBoundary(QStringLiteral("Sect. CaricaIcone()"), [&] {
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
    });
}

void frmTesMov::ImpFlus(short ap0)
{
    // The forecast rebuild of the year shown, with the current bank as the default bank of
    // the rows that name none; when it ran, the list is read again and shows the last row.
    const db::RecordsetPtr banks = DatBanche->Recordset();
    // With no current bank a null value is passed, and the rebuild falls back on the company's
    // default.
    const bool onBank = banks && banks->RecordCount() > 0 && !banks->Eof() && !banks->Bof();
    const QVariant bank = onBank ? (*banks)[QStringLiteral("RIFBANCA")].Value() : QVariant();
    // A cancelled or failed rebuild leaves the list and its position as they were.
    if (!ApriImpFlus(ap0, Combo1->currentText(), bank))
        return;
    atRoutineBoundary(QStringLiteral("Sect. ImpFlus()"), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (!rs)
            return;
        rs->Requery();
        // A bookmark taken before the requery no longer marks a valid row, so it is dropped before
        // the list is positioned again.
        lock_->forgetBookmark();
        if (rs->RecordCount() > 0)
            rs->MoveLast();
        DatMov->setRecordset(rs);
        activateWindow();
    });
}

QString frmTesMov::yearShown() const
{
    // These two digits complete the table name: "2024" gives "24" and so tbTesor24.
    return Combo1->currentText().right(2);
}

bool frmTesMov::onRow() const
{
    return hasCurrent(DatMov->Recordset());
}

// ---- the list

void frmTesMov::ElabSqll()
{
    // Controls can call this before the first load, when there is no connection or recordset to
    // query yet.
    if (DatMov->ConnectionString().isEmpty() || !DatMov->Recordset())
        return;
    atRoutineBoundary(QStringLiteral("Sect. ElabSqll()"), [&] {
        ui::setMousePointerHourglass();
        MovementListFilter filter;
        filter.year = yearShown();
        // Combo2 gives -1 when nothing is selected; that becomes 0, the first order.
        filter.sortEntry = std::max(0, Combo2->currentIndex());
        filter.bank = DBCombo1->Text();
        const db::RecordsetPtr banks = DatBanche->Recordset();
        if (!filter.bank.isEmpty() && hasCurrent(banks))
            filter.account = banks->value(QStringLiteral("CC")).toString();
        filter.month = Slider1->value();
        filter.tickList = Tag().startsWith(QLatin1String("Spunta"));
        // Movements ticked in this window are passed along so that the tick list can keep them
        // after their state has changed.
        filter.tickedHere = tickedHere_;
        ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
        // ISA wins over the other two. With ISA checked both conditions are false and the list is
        // not narrowed; with ISS alone only actualOnly is true, with ISB alone only budgetOnly.
        filter.actualOnly = !band.Tools(QStringLiteral("ISA")).Checked() && band.Tools(QStringLiteral("ISS")).Checked();
        filter.budgetOnly = !band.Tools(QStringLiteral("ISA")).Checked() && band.Tools(QStringLiteral("ISB")).Checked();
        const MovementListStatement s = movementListStatement(StrAdo0, filter, GLocale().StileDataSql);
        // Text and parameters come from the same call and must be passed together, as the
        // placeholders in the text are filled from that list.
        QueryDB2(DatMov, QString(), s.text, QString(), s.params);
    });
    // After the routine, so that the pointer is put back even when the query fails.
    ui::setMousePointerDefault();
}

void frmTesMov::Combo1_Click()
{
    // A window tagged "Tesoreria" doesn't follow a change of year.
    if (DatMov->ConnectionString().isEmpty() || !DatMov->Recordset() || Tag() == QLatin1String("Tesoreria"))
        return;
    atRoutineBoundary(QStringLiteral("Sect. Combo1_Click()"), [&] {
        ui::setMousePointerHourglass();
        QString file = GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        const QString yy = yearShown();
        // TOP(0) opens the other year's table with its columns but no rows, which is enough to
        // bind DatMov to it; ElabSqll then reads the rows with the filters. If the table can't be
        // opened, title and list are left alone.
        if (ApriDBAdo(this, DatMov, file,
                      QStringLiteral("SELECT TOP(0) ") + StrAdo0 + QStringLiteral(" FROM tbTesor") + yy, connection,
                      rs) == 0) {
            // The title must end with the two-digit year, because its last two characters are
            // replaced: an ending of 23 becomes 24.
            setWindowTitle(windowTitle().chopped(2) + yy);
            ElabSqll();
        }
        VrfSSTab0(1, *SSTab1);
    });
    ui::setMousePointerDefault();
}

void frmTesMov::DBCombo1_Click()
{
    // Reset first, so that a bank that isn't found or has no account leaves the dots and not the
    // account of the bank chosen before.
    Label5->setText(DizionMsg(789) + QStringLiteral(" ..."));
    atRoutineBoundary(QStringLiteral("Sect. DBCombo1_Click()"), [&] {
        const db::RecordsetPtr banks = DatBanche->Recordset();
        if (!hasCurrent(banks) || DBCombo1->Text().isEmpty())
            return;
        // Find looks forward from the current row, so the search must start at the first one or it
        // would miss banks above.
        banks->MoveFirst();
        // Quotes are doubled because the name stands inside quotes in the condition: Cassa
        // dell'Ufficio is searched as Cassa dell''Ufficio.
        banks->Find(QStringLiteral("NOMINATIVO = '") + DBCombo1->Text().replace(u'\'', QStringLiteral("''")) + u'\'');
        if (banks->Eof()) {
            // A failed search ends past the last row. Going back to the first keeps a current row
            // for the methods that read DatBanche; the list is not read again.
            banks->MoveFirst();
            return;
        }
        const QString account = banks->value(QStringLiteral("CC")).toString().trimmed();
        if (!account.isEmpty())
            Label5->setText(DizionMsg(789) + u' ' + account);
        ElabSqll();
    });
}

void frmTesMov::DBCombo1_DblClick()
{
    if (DBCombo1->Text().isEmpty())
        return;
    // An empty name means all banks. DatBanche keeps its row, but ElabSqll reads the account only
    // when a name is there, so the old account doesn't filter the list.
    DBCombo1->setText(QString());
    Label5->setText(DizionMsg(789) + QStringLiteral(" ..."));
    ElabSqll();
}

void frmTesMov::searchTyped()
{
    // The search works on the list only. ClipText leaves out the characters of the mask, so an
    // untouched box counts as empty.
    if (SSTab1->currentIndex() != 0 || MaskEdBox40->ClipText().trimmed().isEmpty() || !onRow())
        return;
    // The condition is left open after the quote on purpose: it is only the beginning, passed on
    // together with the box that holds the text.
    QString prefix = QStringLiteral("NUMERO LIKE '");
    ElaboraRicerca(DatMov->Recordset(), MaskEdBox40, prefix);
}

// ---- list and detail

void frmTesMov::showTab(int index)
{
    // The page change calls SSTab1_Click at once. Without the flag, sending the user back would be
    // handled as a new request and would run the lock and the checks again.
    switching_ = true;
    returnToPage(SSTab1, index);
    switching_ = false;
    // Set by hand because SSTab1_Click returned before doing it; the next change would otherwise
    // start from the wrong page.
    shownTab_ = index;
}

void frmTesMov::setListTools(bool enabled)
{
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    const bool tickList = Tag().startsWith(QLatin1String("Spunta"));
    for (const char *name : {"Crea", "Cancella", "Importa Flussi", "Ricerca", "ISA", "ISS", "ISB"}) {
        const QString tool = QString::fromLatin1(name);
        // In the tick list only "Ricerca" comes back on return to the list; the tools that create,
        // delete, import or filter stay off.
        const bool keptOff = tickList && tool != QLatin1String("Ricerca");
        band.Tools(tool).setEnabled(enabled && !keptOff);
    }
}

// Handles the page change after it has happened, so a refusal means going back with showTab.
// Towards the card it takes the lock; towards the list it checks, writes and releases, in that
// order, because a movement that can't be left must stay locked and visible.
void frmTesMov::SSTab1_Click(int previousTab)
{
    if (switching_)
        return;
    const int now = SSTab1->currentIndex();
    shownTab_ = now;
    atRoutineBoundary(QStringLiteral("Sect. SSTab1_Click()"), [&] {
        if (now != 0 && previousTab == 0) {
            // Without a current row or without the lock the card is not opened. The statement
            // reads the single movement by its number from the year's table, for example
            // tbTesor24.
            if (!onRow() || !lock_->enter(QStringLiteral("SELECT * FROM tbTesor") + yearShown() +
                                          QStringLiteral(" WHERE NUMERO_DOC = ?"))) {
                showTab(0);
                return;
            }
            setListTools(false);
            // Called once the lock is taken, so the fields are opened or closed according to the
            // row the card will edit.
            DisMask();
        } else if (now == 0 && previousTab != 0) {
            // a movement made by "Crea" is completed or dropped, never kept half-empty
            if (!newMovement_->mayLeave()) {
                showTab(previousTab);
                return;
            }
            // edits made after a pick (which released the lock) are written here; a movement
            // the database refuses stays on the card with what was typed
            const db::RecordsetPtr rs = DatMov->Recordset();
            short noLock = 0;
            // Applies only when the lock is no longer held; the edits of a row still locked are
            // left to leave() below.
            if (!lock_->held() && rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone &&
                BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0) {
                showTab(previousTab);
                return;
            }
            // The list tools come back only after a successful release. A failure with the lock
            // still held returns to the card, since the row would otherwise stay locked behind the
            // list.
            if (lock_->leave()) {
                setListTools(true);
            } else if (lock_->held()) {
                showTab(previousTab);
                return;
            }
            // Last, because a discarded new movement is removed only once the card has let go of
            // it.
            newMovement_->dropIfDiscarded();
        }
    });
}

// Sets the parts of the card that are not bound to fields: account, description, option buttons
// and currency.
void frmTesMov::showRowAgain()
{
    // The values set here can lead back to this method; the flag stops the second entry and also
    // tells ElabOpt that the buttons are not being clicked.
    if (showingRow_)
        return;
    showingRow_ = true;
    const db::RecordsetPtr rs = DatMov->Recordset();
    const bool row = hasCurrent(rs);
    // a row just deleted, or one being added, has no values to show yet
    const auto value = [&](const char *field) {
        try {
            // A column the current statement doesn't return gives an empty value and not an error,
            // so the same code serves recordsets with different columns.
            return row && rs->fields().indexOf(QString::fromLatin1(field)) >= 0 ? rs->value(QString::fromLatin1(field))
                                                                                : QVariant();
        } catch (const db::DbException &) {
            return QVariant();
        }
    };
    Label6->setText(value("CC").toString().trimmed());
    Label3->setText(value("DESCRIZION").toString().trimmed());
    const QVariant side = value("DAREAVERE");
    Option1->setChecked(side.toString() == QLatin1String("E"));
    // Anything but "E" is shown as a payment, an empty side or a missing row included, so one of
    // the two buttons is checked.
    Option2->setChecked(side.toString() != QLatin1String("E"));
    // A null NPP counts as 0, which is "Non prorogabile".
    Option3->setChecked(!isSet(value("NPP")));
    Option4->setChecked(isSet(value("NPP")));
    QString currency = DizionMsg(763);
    const QString name = value("VALUTA").toString().left(16).trimmed();
    if (!name.isEmpty())
        currency += u' ' + name;
    Label13->setText(currency);
    showingRow_ = false;
}

// Closes the pickers first and opens them by steps, so each early return leaves the stricter
// state. It does nothing on the list page or without a row.
void frmTesMov::DisMask()
{
    if (!onRow() || SSTab1->currentIndex() == 0)
        return;
    atRoutineBoundary(QStringLiteral("Sect. DisMask()"), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        showRowAgain();
        for (QWidget *w : std::initializer_list<QWidget *>{Command2, Command1, Command3, Command4, Command10, Frame1})
            w->setEnabled(false);
        const bool ticked = isSet(rs->value(QStringLiteral("RUN")));
        // A ticked movement is read-only. Disabling Frame2 also closes the amounts, the costs and
        // the exchange rate inside it.
        for (QWidget *w :
             std::initializer_list<QWidget *>{MaskEdBox1, MaskEdBox2, MaskEdBox8, MaskEdBox9, MaskEdBox7, Frame2})
            w->setEnabled(!ticked);
        if (ticked)
            return;
        // With PNOTA set, the bank, causal, subject and currency can't be picked again, while
        // dates, notes and amounts remain open.
        if (!isSet(rs->value(QStringLiteral("PNOTA"))))
            for (QWidget *w : std::initializer_list<QWidget *>{Command2, Command1, Command4, Command10})
                w->setEnabled(true);
        const QVariant causal = rs->value(QStringLiteral("NUMCAUS"));
        // Classification and receipt/payment side wait for both bank and causal. On a movement
        // just created, with neither chosen, the other four pickers are open while Command3 and
        // Frame1 are not; they open when DisMask runs after the second choice.
        if (isBlank(rs->value(QStringLiteral("BANCA"))) || !isSet(causal))
            return;
        Command3->setEnabled(true);
        Frame1->setEnabled(true);
    });
}

// ---- "Crea", "Cancella", the tick

void frmTesMov::CreaMovTes()
{
    atRoutineBoundary(QStringLiteral("Sect. CreaMovTes()"), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        short flag = 0;
        // Anything but 0 means that the row could not be added, and nothing else is done.
        if (!rs || BlockDBAdo(BlockAppend, rs, QString(), flag) != 0)
            return;
        (*rs)[QStringLiteral("DATAV")].setValue(GSession().DataLavoro);
        (*rs)[QStringLiteral("VALUTA")].setValue(GCurrency().ValutaDes.left(15));
        (*rs)[QStringLiteral("ENTRATA")].setValue(0);
        // The row must be stored before the card is opened, because the card reads it again from
        // the table by its number.
        rs->Update();
        rs->MoveLast();
        // This runs SSTab1_Click before it returns, so the next line can already ask whether the
        // lock was obtained. If it wasn't, the user is back on the list and the row keeps only the
        // values written above.
        SSTab1->setCurrentIndex(1);
        if (!lock_->held())
            return;
        lock_->forgetBookmark();
        // Fetched again because opening the card may have replaced the recordset held in `rs`; the
        // remaining values must go to the row that is locked.
        const db::RecordsetPtr locked = DatMov->Recordset();
        (*locked)[QStringLiteral("IMPSALD")].setValue(1);
        (*locked)[QStringLiteral("DATA")].setValue(GSession().DataLavoro);
        (*locked)[QStringLiteral("DAREAVERE")].setValue(QStringLiteral("E"));
        // The movement starts as a receipt with amount 0, so missingFields will report at least
        // the amount until one is entered.
        locked->Update();
        DatMov->setRecordset(locked);
        // Only from here on is the movement treated as new, and leaving the card subject to the
        // check of its fields.
        newMovement_->created();
        DisMask();
    });
}

// Lists what a new movement still lacks; an empty list means it is complete. It reads the
// recordset without testing it, so it must be called with a current row.
QStringList frmTesMov::missingFields() const
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    // each field by the text the card shows for it, in the user's language
    const auto labelOf = [this](const char *box) {
        const QLabel *label = findChild<QLabel *>(QStringLiteral("Label") + QString::fromLatin1(box));
        // A label that isn't found still adds an empty entry, so the movement counts as incomplete
        // even if the field can't be named.
        return label ? label->text().trimmed() : QString();
    };
    QStringList missing;
    if (isBlank(rs->value(QStringLiteral("DATA"))))
        missing << labelOf("MaskEdBox2");
    if (isBlank(rs->value(QStringLiteral("DATAV"))))
        missing << labelOf("MaskEdBox1");
    if (isBlank(rs->value(QStringLiteral("BANCA"))))
        missing << labelOf("Text4");
    if (!isSet(rs->value(QStringLiteral("NUMCAUS"))))
        missing << labelOf("Text2");
    const bool receipt = rs->value(QStringLiteral("DAREAVERE")).toString() == QLatin1String("E");
    // Only the amount of the movement's own side counts: a payment with USCITA 150 passes, one
    // with 150 in ENTRATA does not. The text comes from MaskEdBox3 for both sides because the two
    // boxes are given the same tip.
    if (!isSet(rs->value(receipt ? QStringLiteral("ENTRATA") : QStringLiteral("USCITA"))))
        missing << MaskEdBox3->toolTip().trimmed(); // the amount in the movement's currency
    return missing;
}

void frmTesMov::CancMovTes()
{
    if (!onRow()) {
        inform(5);
        return;
    }
    atRoutineBoundary(QStringLiteral("Sect. CancMovTes()"), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        // A ticked movement can't be deleted; the tick has to be taken back first. This comes
        // before the question, so the user isn't asked in vain.
        if (isSet(rs->value(QStringLiteral("RUN")))) {
            inform(67);
            return;
        }
        if (ui::MsgBox(DizionMsg(985), ui::vbQuestion | ui::vbYesNo, zavro) != ui::vbYes)
            return;
        short flag = 0;
        // If the deletion is refused the method stops here, and the list keeps its rows and its
        // position.
        if (BlockDBAdo(BlockDelete, rs, QString(), flag) != 0)
            return;
        rs->Requery();
        lock_->forgetBookmark();
        // With FastExe on, the move to the last row is skipped and the list stays where the
        // requery puts it.
        if (rs->RecordCount() > 0 && !GOptions().FastExe)
            rs->MoveLast();
        DatMov->setRecordset(rs);
    });
}

void frmTesMov::GridMov_ButtonClick(int column)
{
    if (column != 0 || !Tag().startsWith(QLatin1String("Spunta")))
        return;
    if (!onRow() || DatMov->Tag().toInt() == 0) {
        inform(4);
        return;
    }
    atRoutineBoundary(QStringLiteral("Sect. GridMov_ButtonClick()"), [&] {
        // The number is kept because ElabSqll replaces the rows; it is then the only way back to
        // the same movement.
        const int number = DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt();
        SeekSettori(11, this, QStringLiteral("RUN"));
        // the movement stays listed in this window, so that the same button takes the tick back
        if (!tickedHere_.contains(number))
            tickedHere_ << number;
        // The number has to be in tickedHere_ before this call, which copies the list into the
        // filter. Done later, the movement just ticked could drop out of the list.
        ElabSqll();
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (hasCurrent(rs)) {
            rs->Find(QStringLiteral("NUMERO_DOC = %1").arg(number));
            // The other filters may have left the movement out; the first row then becomes current
            // in place of the end of the list.
            if (rs->Eof())
                rs->MoveFirst();
        }
    });
}

// ---- the pickers

bool frmTesMov::writeBeforePick(ui::DataControl *target)
{
    short none = 0;
    // For DatMov the lock's own flag is passed, so that writing also ends the lock; for another
    // control a local flag of 0 takes its place. After a pick the card is therefore no longer
    // locked, and later edits are written on leaving it or on closing.
    short &flag = target == DatMov ? lock_->flag() : none;
    return BlockDBAdo(BlockWrite, target->Recordset(), QString(), flag) == 0;
}

// Lets the user choose a row of a list and copies its values into the movement. The choice comes
// first, so giving up changes nothing; then the pending edits are written, and only after that the
// chosen values, in an update of their own.
void frmTesMov::ElabInser(bool refresh, ui::DataControl *target, const QString &listName, const QString &databaseFile,
                          const QString &statement, const QVariantList &params)
{
    atRoutineExit(QString(), [&] {
        const std::optional<QVariantMap> chosen =
            chooseForMovement(target->Recordset(), listName, databaseFile, statement, params);
        if (!chosen || !writeBeforePick(target))
            return;
        // Taken after the write, so that the values go to the recordset the control holds at that
        // point.
        const db::RecordsetPtr row = target->Recordset();
        for (auto it = chosen->cbegin(); it != chosen->cend(); ++it)
            (*row)[it.key()].setValue(it.value());
        row->Update();
        target->setRecordset(row);
        if (refresh)
            DisMask();
    });
}

void frmTesMov::ElabInserC(bool refresh, ui::DataControl *target)
{
    SeekXXX(QStringLiteral("Soggetto di Tesoreria"), this, target->Recordset(), QString());
    // The same recordset is set again because the choice was made on it directly, and the bound
    // boxes have to read it anew.
    target->setRecordset(target->Recordset());
    if (refresh)
        DisMask();
}

// Applies a click on one of the four option buttons to the row. It changes the fields without
// updating, so the change is stored with the rest of the row.
void frmTesMov::ElabOpt(int option)
{
    if (SSTab1->currentIndex() == 0 || !onRow() || showingRow_)
        return;
    atRoutineBoundary(QStringLiteral("Sect. ElabOpt()"), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        const QString side = rs->value(QStringLiteral("DAREAVERE")).toString();
        // The amount changes column with the side. For a payment of 150, choosing "Entrata" puts
        // 150 in ENTRATA and empties USCITA; the copy comes before the clearing, or the amount
        // would be lost. Clicking the side already in force changes nothing.
        if (option == 1 && side != QLatin1String("E")) {
            (*rs)[QStringLiteral("DAREAVERE")].setValue(QStringLiteral("E"));
            (*rs)[QStringLiteral("ENTRATA")].setValue(rs->value(QStringLiteral("USCITA")));
            (*rs)[QStringLiteral("USCITA")].setValue(QVariant());
        } else if (option == 2 && side != QLatin1String("U")) {
            (*rs)[QStringLiteral("DAREAVERE")].setValue(QStringLiteral("U"));
            (*rs)[QStringLiteral("USCITA")].setValue(rs->value(QStringLiteral("ENTRATA")));
            (*rs)[QStringLiteral("ENTRATA")].setValue(QVariant());
        } else if (option == 3 && isSet(rs->value(QStringLiteral("NPP")))) {
            (*rs)[QStringLiteral("NPP")].setValue(0);
        } else if (option == 4 && !isSet(rs->value(QStringLiteral("NPP")))) {
            (*rs)[QStringLiteral("NPP")].setValue(1);
            // A movement that can be extended needs its new date, so the cursor goes there with
            // the whole text selected: the mask ##-##-## is 8 characters long.
            MaskEdBox9->setFocus();
            MaskEdBox9->setSelection(0, 8);
        } else {
            // The button clicked matches the row already, so the boxes are not rewritten and the
            // row is not marked as edited.
            return;
        }
        // the boxes show the moved amounts; the values are written with the row
        for (ui::MaskEdBox *a : {MaskEdBox3, MaskEdBox5})
            a->setText(ui::displayText(rs->value(a->DataField()), a->Format()));
    });
}

// ---- the toolbar

bool frmTesMov::movementEditable() const
{
    // Uses what DisMask left on screen as the answer, so it is right only after the card has been
    // shown for the current row.
    return SSTab1->currentIndex() != 0 && MaskEdBox3->isEnabled() && Frame2->isEnabled();
}

void frmTesMov::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    if (name == QLatin1String("Crea")) {
        CreaMovTes();
    } else if (name == QLatin1String("Cancella")) {
        // Disabled for the duration, since the question and the messages process events; the same
        // holds for the import below, which also does so at each step of its progress.
        tool->setEnabled(false);
        CancMovTes();
        tool->setEnabled(true);
    } else if (name == QLatin1String("Importa Flussi")) {
        tool->setEnabled(false);
        ImpFlus(0);
        tool->setEnabled(true);
    } else if (name == QLatin1String("Dati Cont.")) {
        DatiCont();
    } else if (name == QLatin1String("ISA") || name == QLatin1String("ISS") || name == QLatin1String("ISB")) {
        // Keeps the three tools exclusive: the one clicked is checked even if it was already, and
        // the other two are cleared before the list is read.
        for (const char *t : {"ISA", "ISS", "ISB"})
            band.Tools(QString::fromLatin1(t)).setChecked(name == QLatin1String(t));
        ElabSqll();
    } else if (name == QLatin1String("Tesoreria")) {
        Tesoreria();
    } else if (name == QLatin1String("Stampa")) {
        StampaMovTes();
    } else if (name == QLatin1String("Ricerca")) {
        ApriSqlTes();
    } else if (name == QLatin1String("BI")) {
        BI();
    } else {
        // Names not handled here, such as "Uscita", are left to the base window.
        WorkWindow::onToolClick(tool);
    }
}

void frmTesMov::DatiCont()
{
    if (!onRow() || DatMov->Tag().toInt() == 0)
        return;
    // Asked before the dialog opens, so the accounting data can be edited only if the movement
    // could be edited at that moment.
    const bool editable = movementEditable();
    atRoutineBoundary(QStringLiteral("Sect. ActiveBar21_ToolClick()"), [&] {
        const db::RecordsetPtr shown = DatMov->Recordset();
        auto rs = std::make_shared<db::Recordset>();
        // A recordset of its own with the whole row, so the dialog's edits don't touch the one
        // that feeds list and card. It uses the same connection.
        rs->Open(QStringLiteral("SELECT * FROM tbTesor") + yearShown() + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                 *shown->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic,
                 {shown->value(QStringLiteral("NUMERO_DOC"))});
        frmClientiDE dialog;
        SettaDatiAgg(dialog, 11, rs, editable, QStringLiteral("7000"));
        // The dialog may leave edits pending; they must be written before Close.
        if (rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone)
            rs->Update();
        rs->Close();
    });
}

void frmTesMov::StampaMovTes()
{
    // On the card the window itself is printed; the choice of reports below belongs to the list.
    if (SSTab1->currentIndex() != 0) {
        askAndPrintWindowImage(this);
        return;
    }
    const QString family = QStringLiteral("Stampe Tesoreria");
    auto choice = std::make_unique<frmSqlXX>();
    choice->setTag(family);
    choice->setWindowTitle(DizionMsg(1359));
    choice->Opt2->setText(QStringLiteral("..... per Risorsa"));
    choice->Opt3->setText(QStringLiteral("..... per Causale, Soggetto, ..."));
    choice->Opt4->setText(QStringLiteral("Stampa Videata+++"));
    choice->Opt5->setText(QStringLiteral("..... Dettaglio Anticipi"));
    choice->Opt6->setText(QStringLiteral("..... Anticipo Fatture"));
    choice->Opt5->setEnabled(true);
    choice->Opt6->setEnabled(true);
    choice->Label3->setText(QStringLiteral("............."));
    choice->vrf->setText(QStringLiteral("7000"));
    choice->Opt1_Click();
    choice->showModal();
    activateWindow();
    // The tag tells how the dialog ended, as in the import window: anything but the text set above
    // stops the print.
    if (choice->Tag() != family)
        return;
    if (choice->customPrintChosen()) {
        choice->runChosenCustomPrint();
        return;
    }
    const int option = choice->chosenOption();
    const MovementPrint print = movementPrintFor(option);
    // An option without a report of its own prints nothing.
    if (print.report.isEmpty())
        return;
    // Declared outside the routine so that it can be closed after it, even when the print fails
    // halfway.
    db::RecordsetPtr rows;
    atRoutineBoundary(QStringLiteral("Sect. StampaMovTes()"), [&] {
        ui::setMousePointerHourglass();
        PrintListGlobals &lists = GPrintLists();
        if (print.tableList) {
            // The names depend on the year chosen and on whether the print is the advances detail,
            // which is option 5.
            const std::array<QString, 4> tables = movementPrintTables(Combo1->currentText(), option == 5);
            for (size_t i = 0; i < tables.size(); ++i)
                lists.StmpTabelle[i] = tables[i];
        }
        short modal = 0; // the viewer stays open beside the window
        short printFlag = 0;
        QString selection;
        QString path = GFolders().CartellaStampe + print.report + QStringLiteral(".rpt");
        if (option == 5) {
            // the dialog's dates, typed in the installation's order
            const std::optional<QDate> from = dateOfStoredText(choice->MaskEdBox1->Text());
            const std::optional<QDate> to = dateOfStoredText(choice->MaskEdBox2->Text());
            if (!from || !to) {
                // The pointer is put back before the message, which would otherwise be shown under
                // the hourglass.
                ui::setMousePointerDefault();
                inform(222);
                return;
            }
            const std::array<QString, 3> formulas =
                advancesDetailFormulas(*from, *to, std::max(0, Combo2->currentIndex()));
            for (size_t i = 0; i < formulas.size(); ++i)
                lists.StmpFormule[i] = formulas[i];
            short mode = 0;
            // This report works from table names and formulas, so an empty StampData is passed and
            // `rows` stays null.
            StampRpt(modal, mode, printFlag, path, StampData{}, lists.StmpTabelle, lists.StmpFormule, selection,
                     lists.StmpOrdin, lists.StmpParam);
            return;
        }
        // the list's own statement (its filters, order and row limit) with the report's columns
        const db::RecordsetPtr list = DatMov->Recordset();
        if (!list)
            return;
        rows = std::make_shared<db::Recordset>();
        // The parameters of the list must go with its statement; without them the placeholders of
        // the filters would have no values.
        rows->Open(QueryAttiva(list, print.addedColumns, 0), DatMov->ConnectionString(), db::adOpenKeyset,
                   db::adLockOptimistic, list->Parameters());
        short mode = 99;
        StampData source;
        source.recordset = rows;
        StampRpt(modal, mode, printFlag, path, source, lists.StmpTabelle, lists.StmpFormule, selection, lists.StmpOrdin,
                 lists.StmpParam);
    });
    if (rows && rows->State() == db::adStateOpen)
        rows->Close();
    ui::setMousePointerDefault();
}

void frmTesMov::Tesoreria()
{
    if (!onRow() || DatMov->Tag().toInt() == 0)
        return;
    // From the tick list the advances are shown for reading only, even if the card is open for
    // editing.
    const bool editable = movementEditable() && !Tag().startsWith(QLatin1String("Spunta"));
    const QVariant entry = DatMov->Recordset()->value(QStringLiteral("NUMREG"));
    // Advances are reached through the registration number; a movement without one gets message
    // 101 instead of an empty window.
    if (!isSet(entry)) {
        inform(101);
        return;
    }
    frmTesAnt window;
    SettaAnticipi(window, DatMov->Recordset(), nullptr, editable, yearShown());
    activateWindow();
}

// ---- activation and closing

void frmTesMov::changeEvent(QEvent *event)
{
    WorkWindow::changeEvent(event);
    // The event comes on losing activation too, hence the test for the active window. The refresh
    // is limited to the list with no lock held, so that it can't disturb a row being edited.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !lock_->held() && DatMov->Recordset() &&
        SSTab1->currentIndex() == 0)
        AdoFormAct(10, DatMov, 0);
}

void frmTesMov::closeEvent(QCloseEvent *event)
{
    // A window tagged "Tesoreria" asks before closing on a movement without bank, causal or
    // classification; any answer but Yes keeps it open. The unloaded() test avoids asking again
    // once the window has already been unloaded.
    if (!unloaded() && Tag() == QLatin1String("Tesoreria") && isVisible() && onRow()) {
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (isBlank(rs->value(QStringLiteral("BANCA"))) || !isSet(rs->value(QStringLiteral("NUMCAUS"))) ||
            isBlank(rs->value(QStringLiteral("CLASSIF")))) {
            if (ui::MsgBox(DizionMsg(574), ui::vbQuestion | ui::vbYesNo, zavro) != ui::vbYes) {
                event->ignore();
                return;
            }
        }
    }
    // A new movement gets the same check as on leaving the card, so closing the window is no way
    // around it.
    if (!unloaded() && newMovement_->pending()) {
        if (!newMovement_->mayLeave()) {
            event->ignore();
            return;
        }
        // a dropped movement goes once the list shows it again
        atRoutineBoundary(QStringLiteral("Sect. Form_Unload()"), [&] {
            // As in SSTab1_Click, the lock is released first and the discarded row removed only if
            // that worked.
            if (lock_->leave())
                newMovement_->dropIfDiscarded();
        });
    }
    WorkWindow::closeEvent(event);
}

void frmTesMov::Form_Unload()
{
    // The clean-up is split in separate routines so that a failure with the main window's tools
    // doesn't keep the pending edits from being written.
    atRoutineBoundary(QStringLiteral("Sect. Form_Unload()"), [&] {
        GWindows().Finestre.remove(QStringLiteral("Settemila"));
        // A window tagged "Tesoreria" leaves the main window's tools alone. The others turn both
        // treasury entries back on, and the import entry only if they were opened as "Movimenti".
        if (Tag() != QLatin1String("Tesoreria") && mainCaptionIsThisProgram()) {
            if (Tag().startsWith(QLatin1String("Movimenti")))
                setMainToolEnabled(QStringLiteral("Movimenti Bancari"), QStringLiteral("Importa Flussi ..."), true);
            const QStringList bands = {QStringLiteral("Movimenti Bancari"), QStringLiteral("zToolbarT")};
            setMainToolEnabled(bands, QStringLiteral("Movimenti Tesoreria"), true);
            setMainToolEnabled(bands, QStringLiteral("Spunta Movimenti"), true);
        }
    });
    // a movement edited after a pick is written; a held one is written and released
    atRoutineBoundary(QStringLiteral("Sect. Form_Unload()"), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (!lock_->held() && rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone)
            rs->Update();
    });
    // Outside the routines above, so the lock is given up even when the last write fails;
    // otherwise the row could stay locked after the window is gone.
    lock_->releaseOnUnload();
}
