/*
 * Runs a two-tab window on the contracts in `tbTCont`, where the grid and the card share one data
 * control, `DatMov`, so the row current in the list is the one the card edits. Moving to the card
 * takes a lock on that row through `lock_`, and moving back gives it up; the card's handlers test
 * `contractLocked()` before they write into the recordset. Controls bound to a column follow the
 * row by themselves, while the option buttons, the check box and two labels are filled by
 * `DisMask`. From the list, the tools create and delete contracts and generate movements when at
 * least one contract has RUN = 1.
 */
#include "treasury/frmTesMovC.h"

#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "lookup/DedicatedLists.h"
#include "lookup/SeekXXX.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ListPrint.h"
#include "treasury/MovementPickers.h"
#include "treasury/engine/ContractMovements.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

const QString zavro = QStringLiteral("Zavro");

// The frame must already have its layout, because the button is added to it here. The frame is
// also the button's parent, and Qt makes radio buttons with the same parent exclusive: that keeps
// the period choice independent of the receipt/payment choice.
QRadioButton *option(QGroupBox *frame, const QString &name, const QString &caption)
{
    auto *button = new QRadioButton(caption, frame);
    button->setObjectName(name);
    frame->layout()->addWidget(button);
    return button;
}

// `message` is the number of a text that `DizionMsg` looks up, not the text itself.
void inform(int message)
{
    ui::MsgBox(DizionMsg(message), ui::vbInformation, zavro);
}

} // namespace

// Construction order matters: `DatMov` exists before the grid and the boxes that use it, and
// `lock_` is created before the tab signal is connected, since `SSTab1_Click` uses it without a
// null test.
frmTesMovC::frmTesMovC(QWidget *parent) : WorkWindow(QStringLiteral("frmTesMovC"), QStringLiteral("Contratti"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Evasione"),
                              QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    // Controls added after a `setPage` call belong to that tab page; the call with a null tab
    // widget further down ends the placing.
    setPage(SSTab1, 0);
    DatMov = addDataControl(QStringLiteral("DatMov"));
    const QString amount = QStringLiteral("#,###.#0");
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("RUN"), QStringLiteral("Run"), QStringLiteral("Yes/No")},
                       {QStringLiteral("NUMERO"), QStringLiteral("Num.")},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                       {QStringLiteral("CAUSALE"), QStringLiteral("Causale")},
                       {QStringLiteral("CLASSIF"), QStringLiteral("Classificazione")},
                       {QStringLiteral("BANCA"), QStringLiteral("Risorsa")},
                       {QStringLiteral("VALUTA"), QStringLiteral("Valuta")},
                       {QStringLiteral("ENTRATA"), QStringLiteral("Entrata"), amount},
                       {QStringLiteral("USCITA"), QStringLiteral("Uscita"), amount}});
    // Column 0 is RUN, and `GridMov_ButtonClick` tests for that index. If the columns are
    // reordered, both places must change together.
    GridMov->Columns(0).setButton(true);

    setPage(SSTab1, 1);
    MaskEdBox2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"), QStringLiteral("Data Competenza"));
    MaskEdBox2->setMask(QStringLiteral("##-##-##"));
    // The object name is "Frame1" although the member is `FramePeriodo`; a lookup by object name
    // has to use "Frame1".
    FramePeriodo = addControl<QGroupBox>(QStringLiteral("Frame1"));
    FramePeriodo->setTitle(QStringLiteral(" Periodicità "));
    FramePeriodo->setLayout(new QHBoxLayout);
    // The button numbers follow neither the caption order nor the stored value. What a button
    // stands for in PERIODO is set by the pairs in `periods` further down.
    Option7 = option(FramePeriodo, QStringLiteral("Option7"), QStringLiteral("Annuale"));
    Option6 = option(FramePeriodo, QStringLiteral("Option6"), QStringLiteral("Semestrale"));
    Option3 = option(FramePeriodo, QStringLiteral("Option3"), QStringLiteral("Trimestrale"));
    Option4 = option(FramePeriodo, QStringLiteral("Option4"), QStringLiteral("Bimestrale"));
    Option5 = option(FramePeriodo, QStringLiteral("Option5"), QStringLiteral("Mensile"));
    Check1 = addControl<QCheckBox>(QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("+ Fine mese"));
    Check1->setToolTip(QStringLiteral("Se attivo, la Data Competenza viene portata a fine mese ..."));
    auto *side = addControl<QGroupBox>(QStringLiteral("Frame2"));
    side->setLayout(new QHBoxLayout);
    Option1 = option(side, QStringLiteral("Option1"), QStringLiteral("Entrata"));
    Option2 = option(side, QStringLiteral("Option2"), QStringLiteral("Uscita"));
    MaskEdBox3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"), QStringLiteral("Entrata"));
    MaskEdBox5 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox5"), QStringLiteral("Uscita"));
    MaskEdBox4 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"), QStringLiteral("Spese"));
    for (ui::MaskEdBox *box : {MaskEdBox3, MaskEdBox5, MaskEdBox4}) {
        box->setFormat(amount);
        box->setAlignment(Qt::AlignRight);
    }
    MaskEdBox3->setToolTipText(QStringLiteral("Importo in valuta"));
    MaskEdBox5->setToolTipText(QStringLiteral("Importo in valuta"));
    Text4 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text4"), QStringLiteral("Risorsa"));
    Label6 = addControl<QLabel>(QStringLiteral("Label6"));
    Command2 = addControl<QPushButton>(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("Selezionare la Risorsa (Banca o Cassa)"));
    Text2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text2"), QStringLiteral("Causale"));
    Text3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text3"), QString()); // beside its code
    Command1 = addControl<QPushButton>(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Selezionare la Causale Tesoreria"));
    Text7 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text7"), QStringLiteral("Classificazione"));
    Command3 = addControl<QPushButton>(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("Selezionare la Classificazione"));
    Text8 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text8"), QStringLiteral("Soggetto"));
    Text9 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text9"), QString()); // beside its code
    Command4 = addControl<QPushButton>(QStringLiteral("Command4"));
    Command4->setToolTip(QStringLiteral("Selezionare il Soggetto (Cliente o Fornitore)"));
    Text1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text1"), QStringLiteral("Descrizione operazione"));
    Text1->setMaxLength(100);
    MaskEdBox7 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox7"), QStringLiteral("Note"));
    MaskEdBox7->setToolTipText(QStringLiteral("Campo Note"));
    MaskEdBox7->setMaxLength(50);
    MaskEdBox351 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox351"), QStringLiteral("Cambio"));
    MaskEdBox351->setFormat(QStringLiteral("#,###.######0"));
    MaskEdBox351->setToolTipText(QStringLiteral("Valore di cambio corrente"));
    Label13 = addControl<QLabel>(QStringLiteral("Label13"));
    Command10 = addControl<QPushButton>(QStringLiteral("Command10"));
    Command10->setToolTip(QStringLiteral("Selezionare la Valuta"));
    setPage(nullptr, 0);

    // the codes and names come from the pickers
    for (ui::MaskEdBox *box : {Text4, Text2, Text3, Text7, Text8, Text9})
        box->setReadOnly(true);
    // Column behind each box of the card. `Label6`, `Label13`, the option buttons and `Check1` are
    // not in this list, so a change of row reaches them only through `DisMask`.
    const QList<QPair<ui::MaskEdBox *, QString>> bound = {
        {MaskEdBox2, QStringLiteral("DATA")},    {MaskEdBox3, QStringLiteral("ENTRATA")},
        {MaskEdBox5, QStringLiteral("USCITA")},  {MaskEdBox4, QStringLiteral("COSTI")},
        {Text4, QStringLiteral("BANCA")},        {Text2, QStringLiteral("NUMCAUS")},
        {Text3, QStringLiteral("CAUSALE")},      {Text7, QStringLiteral("CLASSIF")},
        {Text8, QStringLiteral("CODICE_CF")},    {Text9, QStringLiteral("NOMIN_CF")},
        {Text1, QStringLiteral("DESCRIZION")},   {MaskEdBox7, QStringLiteral("NOTE")},
        {MaskEdBox351, QStringLiteral("CAMBIO")}};
    for (const auto &[box, field] : bound) {
        box->setDataSource(DatMov);
        box->setDataField(field);
        // A plain copy of the pointer, since a structured binding cannot be captured by a lambda
        // before C++20. Capturing it by value also keeps it valid after the loop has ended.
        ui::MaskEdBox *b = box;
        connect(b, &ui::MaskEdBox::LostFocus, this, [this, b] { VrfSSTab0(2, *SSTab1, b); });
    }
    // `VerifData` reports a refused date with 0, while `VerifNumMask` below reports a refused
    // number with a non-zero value, so the two tests are opposite. Setting `cancel` marks the
    // entry as not accepted.
    connect(MaskEdBox2, &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (VerifData(*MaskEdBox2, 0, 0, 0) == 0)
            cancel = true;
    });
    for (ui::MaskEdBox *box : {MaskEdBox3, MaskEdBox5, MaskEdBox4})
        connect(box, &ui::MaskEdBox::Validate, this, [box](bool &cancel) {
            if (VerifNumMask(*box, QStringLiteral("0")) != 0)
                cancel = true;
        });
    connect(MaskEdBox351, &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (VerifNumMask(*MaskEdBox351, QStringLiteral("1")) != 0)
            cancel = true;
    });

    // NUMERO is the key of the lock: it identifies the contract in the statement passed to
    // `enter`.
    lock_ = std::make_unique<DetailTabLock>(DatMov, QStringLiteral("NUMERO"));
    installTabGuard(*SSTab1);
    // Qt's signal carries only the new index. The tab being left comes from `shownTab_`, which
    // still holds the old value here because `SSTab1_Click` updates it only after receiving it as
    // its argument.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(shownTab_); });
    // A double-click only changes the tab. The change raises `currentChanged`, and the lock is
    // taken in `SSTab1_Click`, exactly as when the user clicks the tab itself.
    connect(GridMov, &ui::DataGrid::DblClick, this, [this] {
        if (SSTab1->isTabVisible(1) && SSTab1->currentIndex() == 0)
            SSTab1->setCurrentIndex(1);
    });
    connect(GridMov, &ui::DataGrid::ButtonClick, this, &frmTesMovC::GridMov_ButtonClick);
    // While the list is shown, the unbound controls of the card are left alone; `SSTab1_Click`
    // fills them when the card is entered.
    connect(DatMov, &ui::DataControl::MoveComplete, this, [this](int) {
        VrfSSTab0(1, *SSTab1);
        if (SSTab1->currentIndex() != 0)
            DisMask();
    });
    // `clicked` is raised by the user's click and not by `setChecked`, so `DisMask` can set these
    // buttons without starting an edit of the contract.
    connect(Option1, &QRadioButton::clicked, this, [this] { ElabOpt12(QStringLiteral("E")); });
    connect(Option2, &QRadioButton::clicked, this, [this] { ElabOpt12(QStringLiteral("U")); });
    // PERIODO holds the number of periods in a year: 1 yearly, 2 half-yearly, 4 quarterly, 6
    // two-monthly, 12 monthly. `DisMask` has the same pairs for reading the value back, and the
    // two lists must agree.
    const QList<QPair<QRadioButton *, int>> periods = {
        {Option7, 1}, {Option6, 2}, {Option3, 4}, {Option4, 6}, {Option5, 12}};
    for (const auto &[button, value] : periods) {
        const int p = value;
        connect(button, &QRadioButton::clicked, this, [this, p] { choosePeriod(p); });
    }
    // FINEMESE is written as -1 for on and 0 for off. `DisMask` reads every non-zero value as on,
    // so a stored 1 also shows the tick.
    connect(Check1, &QCheckBox::clicked, this, [this](bool on) {
        atRoutineBoundary(QStringLiteral("Sect. Check1_Click()"),
                          [&] { setField(QStringLiteral("FINEMESE"), on ? -1 : 0); });
    });
    connect(Command2, &QPushButton::clicked, this, &frmTesMovC::pickBank);
    connect(Command1, &QPushButton::clicked, this, &frmTesMovC::pickCausal);
    connect(Command3, &QPushButton::clicked, this, &frmTesMovC::pickClassification);
    connect(Command4, &QPushButton::clicked, this, [this] {
        atRoutineBoundary(QStringLiteral("Sect. ElabInserC()"), [&] {
            if (!contractLocked())
                return;
            // customers, or suppliers for a payment
            SeekXXX(QStringLiteral("Soggetto di Tesoreria"), this, DatMov->Recordset(), QString());
            // The choice went into the recordset and not through the boxes, so the same recordset
            // is set again on the control, as `ElabOpt12`, `Crea` and `pick` also do after writing
            // bound columns.
            DatMov->setRecordset(DatMov->Recordset());
        });
    });
    connect(Command10, &QPushButton::clicked, this, [this] {
        atRoutineBoundary(QStringLiteral("Sect. Command10_Click()"), [&] {
            if (!contractLocked())
                return;
            // This call gets the window and a caller code but no recordset, unlike the subject
            // search above. `DisMask` then rebuilds the currency text of `Label13` from VALUTA.
            SeekValute(this, QStringLiteral("7000"));
            DisMask();
        });
    });
}

// Defaulted here because destroying `lock_` needs the complete type of `DetailTabLock`, which this
// source file has.
frmTesMovC::~frmTesMovC() = default;

// Each entry pairs a tool's name with a picture's name, separated by a comma. The tool names must
// be those given to `addToolbar`.
void frmTesMovC::setToolPictures()
{
    IconList icons{QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete")};
    ActBarIco(ActiveBar21, QString(), icons, 1);
    IconList icons0{QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit"), QStringLiteral("Evasione,Run")};
    ActBarIco(ActiveBar21, QString(), icons0, 0);
}

// The tests run left to right, so the count and the position are read only from a recordset that
// exists and is open. An empty list, or a position before the first or after the last row, counts
// as no row.
bool frmTesMovC::onRow() const
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof();
}

// Changes the tab from code without the effects of a user's click. `switching_` makes
// `SSTab1_Click` return at once; otherwise going back to the list after a refused lock would run
// the leaving branch for a lock that was not obtained. `shownTab_` is set by hand because the
// skipped handler would normally do it.
void frmTesMovC::showTab(int index)
{
    switching_ = true;
    returnToPage(SSTab1, index);
    switching_ = false;
    shownTab_ = index;
}

// Writes one column of the locked contract. Without the lock or a current row it does nothing and
// gives the caller no sign of it. There is no `Update` here: the value stays pending in the row.
void frmTesMovC::setField(const QString &field, const QVariant &value)
{
    if (!contractLocked() || !onRow())
        return;
    const db::RecordsetPtr rs = DatMov->Recordset();
    // An equal value is not written again, so choosing what is already stored does not mark the
    // row as changed.
    if (rs->value(field) != value)
        (*rs)[field].setValue(value);
}

// Takes the lock on the way into the card and gives it up on the way back. Either step can be
// refused, and the tab is then put back where it was, so the card stays open only with a lock
// behind it.
void frmTesMovC::SSTab1_Click(int previousTab)
{
    if (switching_)
        return;
    const int now = SSTab1->currentIndex();
    shownTab_ = now;
    atRoutineBoundary(QStringLiteral("Sect. SSTab1_Click()"), [&] {
        ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
        if (now != 0 && previousTab == 0) {
            // The row is tested first, so no lock is tried on an empty list.
            if (!onRow() || !lock_->enter(QStringLiteral("SELECT * FROM tbTCont WHERE NUMERO = ?"))) {
                showTab(0);
                return;
            }
            // These three act on the list's rows or on the whole table, so they are off while a
            // contract is being edited. "Stampa" and "Uscita" stay available.
            for (const char *tool : {"Crea", "Cancella", "Evasione"})
                band.Tools(QString::fromLatin1(tool)).setEnabled(false);
            DisMask();
        } else if (now == 0 && previousTab != 0) {
            // The tools come back only after `leave` has succeeded. When the card is shown again
            // they are still disabled, as the card needs them.
            if (lock_->leave())
                for (const char *tool : {"Crea", "Cancella", "Evasione"})
                    band.Tools(QString::fromLatin1(tool)).setEnabled(true);
            else if (lock_->held())
                showTab(previousTab); // the database refused the row: the card stays with what was typed
        }
    });
}

// Fills the controls that are not bound to a column from the current row. It only reads the row,
// so it can be called after any write or move; without a row the controls keep what they show.
void frmTesMovC::DisMask()
{
    atRoutineBoundary(QStringLiteral("Sect. DisMask()"), [&] {
        if (!onRow())
            return;
        const db::RecordsetPtr rs = DatMov->Recordset();
        const QList<QPair<QRadioButton *, int>> periods = {
            {Option7, 1}, {Option6, 2}, {Option3, 4}, {Option4, 6}, {Option5, 12}};
        // A null PERIODO reads as 0, which matches no pair, so no period button is checked.
        const int stored = rs->value(QStringLiteral("PERIODO")).toInt();
        for (const auto &[button, value] : periods) {
            const QSignalBlocker quiet(button);
            // Qt refuses to uncheck the checked button of an exclusive group. Without this switch,
            // moving from a quarterly contract (4) to one with PERIODO 0 would leave "Trimestrale"
            // checked; with it, each button takes its own state.
            button->setAutoExclusive(false);
            button->setChecked(value == stored);
            button->setAutoExclusive(true);
        }
        {
            const QSignalBlocker quiet1(Option1);
            const QSignalBlocker quiet2(Option2);
            // Only "E" counts as a receipt; every other value, null included, shows as "Uscita".
            // One of the two is therefore always being checked, and Qt clears the other without
            // the switch used for the periods.
            const bool incoming = rs->value(QStringLiteral("DAREAVERE")).toString() == QLatin1String("E");
            Option1->setChecked(incoming);
            Option2->setChecked(!incoming);
        }
        {
            const QSignalBlocker quiet(Check1);
            Check1->setChecked(rs->value(QStringLiteral("FINEMESE")).toInt() != 0);
        }
        Label6->setText(rs->value(QStringLiteral("CC")).toString());
        QString currency = DizionMsg(763);
        const QString valuta = rs->value(QStringLiteral("VALUTA")).toString();
        // A blank currency adds nothing, not even the space. Otherwise at most 16 characters are
        // taken and then trimmed.
        if (!valuta.trimmed().isEmpty())
            currency += u' ' + valuta.left(16).trimmed();
        Label13->setText(currency);
    });
}

// Changes the side of the contract and carries its amount along. With DAREAVERE "U", USCITA 250
// and ENTRATA null, a click on "Entrata" gives "E", ENTRATA 250 and USCITA null, so the amount
// sits in one column only.
void frmTesMovC::ElabOpt12(const QString &side)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabOpt12()"), [&] {
        if (!contractLocked() || !onRow())
            return;
        const db::RecordsetPtr rs = DatMov->Recordset();
        // Needed to keep the amount. On a contract already at "E" with ENTRATA 250, going on would
        // copy the empty USCITA over ENTRATA.
        if (rs->value(QStringLiteral("DAREAVERE")).toString() == side)
            return;
        const bool incoming = side == QLatin1String("E");
        const QString from = incoming ? QStringLiteral("USCITA") : QStringLiteral("ENTRATA");
        const QString to = incoming ? QStringLiteral("ENTRATA") : QStringLiteral("USCITA");
        const QVariant amount = rs->value(from);
        (*rs)[QStringLiteral("DAREAVERE")].setValue(side);
        (*rs)[to].setValue(amount);
        (*rs)[from].setValue(QVariant());
        DatMov->setRecordset(rs);
        DisMask();
        (incoming ? MaskEdBox3 : MaskEdBox5)->setFocus();
    });
}

void frmTesMovC::choosePeriod(int periods)
{
    atRoutineBoundary(QStringLiteral("Sect. Option_Click()"), [&] {
        setField(QStringLiteral("PERIODO"), periods);
        // Pending events are handled before this returns, so other handlers of the window can run
        // inside this call.
        QCoreApplication::processEvents();
    });
}

// Works in two steps: a row with its date and a zero payment is saved first, so that there is a
// stored contract to lock, then the other starting values are written under the lock. The second
// part stays pending while the user fills in the card.
void frmTesMovC::Crea()
{
    atRoutineBoundary(QStringLiteral("Sect. Crea()"), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (!rs || rs->State() != db::adStateOpen)
            return;
        short flag = 0;
        // A non-zero result means the row was not added, so nothing may be written: the current
        // row would be another contract.
        if (BlockDBAdo(BlockAppend, rs, QString(), flag) != 0)
            return;
        (*rs)[QStringLiteral("DATA")].setValue(GSession().DataLavoro);
        (*rs)[QStringLiteral("USCITA")].setValue(0);
        rs->Update();
        // The tab change runs `SSTab1_Click` before this call returns, and that takes the lock. It
        // works because "Crea" is enabled only on the list, so the index really changes. If the
        // lock is refused the list is shown again, hence the test that follows.
        SSTab1->setCurrentIndex(1);
        if (!contractLocked())
            return;
        // a new contract: the list finds it again by its number
        lock_->forgetBookmark();
        // Taken from `DatMov` again, not reused from `rs`, so that the values go into the
        // recordset the control holds after the lock was entered. Side "U" agrees with the zero
        // already saved in USCITA.
        const db::RecordsetPtr row = DatMov->Recordset();
        (*row)[QStringLiteral("DAREAVERE")].setValue(QStringLiteral("U"));
        (*row)[QStringLiteral("VALUTA")].setValue(GCurrency().ValutaDes.left(15));
        (*row)[QStringLiteral("CAMBIO")].setValue(1);
        (*row)[QStringLiteral("NUMDEC")].setValue(GCurrency().NumDec);
        DatMov->setRecordset(row);
        DisMask();
        MaskEdBox2->setFocus();
    });
}

// The tool is off for the whole run, so a second click cannot start another deletion while the
// question is open. Each `return` leaves only the lambda, so the line that enables the tool again
// is still reached.
void frmTesMovC::Cancella()
{
    ui::Tool &tool = ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Cancella"));
    tool.setEnabled(false);
    atRoutineBoundary(QStringLiteral("Sect. Cancella()"), [&] {
        if (!onRow()) {
            inform(5);
            return;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavro) != ui::vbYes)
            return;
        const db::RecordsetPtr rs = DatMov->Recordset();
        short flag = 0;
        if (BlockDBAdo(BlockDelete, rs, QString(), flag) != 0)
            return;
        // The rows are read again after the deletion, and the remembered position is dropped
        // because it may belong to the row just removed.
        rs->Requery();
        lock_->forgetBookmark();
        // An empty list has no last row to move to. With `FastExe` on, the position stays where
        // `Requery` left it.
        if (rs->RecordCount() > 0 && !GOptions().FastExe)
            rs->MoveLast();
    });
    tool.setEnabled(true);
}

// Generates the movements of the active contracts after two checks, that the list has contracts
// and that at least one has RUN = 1, and a confirmation. The user is asked only when there is
// something to generate.
void frmTesMovC::Esecc()
{
    ui::Tool &tool = ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Evasione"));
    tool.setEnabled(false);
    atRoutineBoundary(QStringLiteral("Sect. Esecc()"), [&] {
        ui::setMousePointerHourglass();
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0) {
            inform(4);
            return;
        }
        // Asks the table itself through a separate read-only recordset, so neither the list's
        // position nor its loaded rows affect the answer.
        db::Recordset active;
        active.Open(QStringLiteral("SELECT NUMERO FROM tbTCont WHERE RUN = 1"), DatMov->ConnectionString(),
                    db::adOpenForwardOnly, db::adLockReadOnly);
        // Being at the end straight after opening means that no row matched. The answer is kept in
        // a variable because the recordset is closed before it is used.
        const bool none = active.Eof();
        active.Close();
        if (none) {
            inform(657);
            return;
        }
        // The normal pointer is shown while the question waits for an answer; the hourglass
        // returns only for the generation.
        ui::setMousePointerDefault();
        if (ui::MsgBox(DizionMsg(658), ui::vbYesNo | ui::vbQuestion, zavro) != ui::vbYes)
            return;
        ui::setMousePointerHourglass();
        const ContractRunResult result = generateContractMovements();
        QCoreApplication::processEvents();
        AdoFormAct(10, DatMov, 0);
        ui::setMousePointerDefault();
        ui::MsgBox(contractRunMessage(result), ui::vbInformation, zavro);
    });
    // Also covers the early returns above, which leave the lambda with the hourglass still set.
    ui::setMousePointerDefault();
    tool.setEnabled(true);
}

// Switches a contract on or off for "Evasione" directly from the list, without opening the card. A
// click on another column's button changes nothing and only returns the focus to the grid.
void frmTesMovC::GridMov_ButtonClick(int column)
{
    atRoutineBoundary(QStringLiteral("Sect. GridMov_ButtonClick()"), [&] {
        if (!onRow()) {
            inform(5);
            return;
        }
        if (column == 0) {
            const db::RecordsetPtr rs = DatMov->Recordset();
            // Only 1 counts as on and becomes 0; 0, null or another value becomes 1, the value
            // `Esecc` looks for.
            const int run = rs->value(QStringLiteral("RUN")).toInt() == 1 ? 0 : 1;
            AggRecAdo(1, rs, QStringLiteral("RUN"), run);
        }
        GridMov->setFocus();
    });
}

// The pickers are the bank movements window's (treasury/MovementPickers.h): the same lists, and
// the same fields written, the classification's rates and the bank's cost of its kind among
// them; here they go into the contract held on the detail tab.
void frmTesMovC::pick(const QString &listName, const QString &databaseFile, const QString &statement,
                      const QVariantList &params)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabInser()"), [&] {
        if (!contractLocked())
            return;
        // No value means that nothing was chosen, and the contract is left untouched.
        const std::optional<QVariantMap> chosen =
            chooseForMovement(DatMov->Recordset(), listName, databaseFile, statement, params);
        if (!chosen)
            return;
        // The keys of the map are column names. Each pair passes through `setField`, which tests
        // the lock again and skips values that are already stored.
        for (auto it = chosen->cbegin(); it != chosen->cend(); ++it)
            setField(it.key(), it.value());
        DatMov->setRecordset(DatMov->Recordset());
        DisMask();
    });
}

void frmTesMovC::pickBank()
{
    // `Len(Nominativo) > 0` leaves out banks whose name is empty or null.
    pick(QStringLiteral("Risorse Tesoreria"), QStringLiteral("XIMPOSTAZ.mdf"),
         QStringLiteral("SELECT NOMINATIVO, CC FROM tbBanche WHERE Len(Nominativo) > 0 ORDER BY RIFBANCA"));
}

void frmTesMovC::pickCausal()
{
    pick(QStringLiteral("Causali Tesoreria"), QStringLiteral("CONTAB.mdf"),
         QStringLiteral("SELECT NUMERO, CAUSALE, NOTE FROM tbTCaus ORDER BY NUMERO"));
}

// The list depends on the causal already on the contract. With NUMCAUS 12 only the rows of
// `tbTCauss` for 12 are offered; with 0, null or no current row the whole of `tbTClas` is.
// Choosing the causal first therefore narrows this list.
void frmTesMovC::pickClassification()
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    const QVariant causal = onRow() ? rs->value(QStringLiteral("NUMCAUS")) : QVariant();
    if (causal.toInt() > 0)
        pick(QStringLiteral("Classificazioni"), QStringLiteral("CONTAB.mdf"),
             QStringLiteral("SELECT * FROM tbTCauss WHERE NUMERO = ? ORDER BY SQZ"), {causal});
    else
        pick(QStringLiteral("Classificazioni"), QStringLiteral("CONTAB.mdf"),
             QStringLiteral("SELECT NUMERO, CLASSIF, NOTE, CALCSPE, CALCTAS, CALCVAL FROM tbTClas ORDER BY Numero"));
}

// The names compared are those given to `addToolbar`. "Uscita" has no branch here and goes to the
// base class, like any other tool name.
void frmTesMovC::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Crea"))
        Crea();
    else if (name == QLatin1String("Cancella"))
        Cancella();
    else if (name == QLatin1String("Evasione"))
        Esecc();
    else if (name == QLatin1String("Stampa"))
        printListOrWindow(this, SSTab1, QStringLiteral("ContrattiT.rpt"));
    else
        WorkWindow::onToolClick(tool);
}

void frmTesMovC::Form_Unload()
{
    // The window can be closed with the card still open, so a held contract is released before the
    // base class unloads the window.
    if (contractLocked())
        lock_->releaseOnUnload();
    WorkWindow::Form_Unload();
}
