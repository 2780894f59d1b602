/*
 * Shows accounts as a list, a card for the account the list stands on, and a page that splits that
 * account by percentage over analytic accounts and centres. All three follow the current row of
 * DatPC: moving in the list decides whether the split page can be opened, and leaving the list
 * locks the row, loads its split and fills the card. Returning to the list writes and releases the
 * row, but only once a sub-account's split totals 0 or 100. That total is summed in the database,
 * so a percentage still being typed in the grid has to be written before it is read.
 */
#include "accounting/frmCoPCC.h"

#include "accounting/frmSqlPC.h"
#include "accounting/frmSqlPC1.h"
#include "core/CommonRoutines.h"
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/GridEdits.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/Spazz1.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/DedicatedLists.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ValueText.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ListPrint.h"
#include "printing/frmSqlXX.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace
{

const QString zavro = QStringLiteral("Zavro");
const QString principale = QStringLiteral("Principale");
// The placeholder takes the account's SQZ, the key field that lock_ is built with.
const QString lockStatement = QStringLiteral("SELECT * FROM tbPConti WHERE SQZ = ?");
// The catalogue text of the level "Gruppo": the system's own number names the product
// groups' list.
constexpr int msgGroupLevel = 9960;
// The decimals of a split percentage ("##.#0").
constexpr int percentDecimals = 2;
// Position of the split page in the captions given to addTabs; the two have to change together.
constexpr int splitTab = 2;
// The captions of the prints offered by "Stampa".
constexpr int msgListPrint = 12150;
constexpr int msgClassificationPrint = 12151;
constexpr int msgBalanceSheetItems = 12152;
// This text and the next share the fourth print option: this one is used when the split page is
// visible, the other when it is not.
constexpr int msgAnalyticSplit = 12153;
constexpr int msgTreasuryResources = 12154;

void inform(int message)
{
    ui::MsgBox(DizionMsg(message), ui::vbInformation, zavro);
}

// The tests run left to right, so a null or closed recordset is rejected before its count and
// position are read. True means that a current row can be read; an empty set or a cursor beyond
// either end gives false.
bool onRecord(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof();
}

// The frame needs its layout before this is called, because the button is added to it. The frame
// is also the button's parent, which makes it the owner and makes the buttons of one frame exclude
// each other.
QRadioButton *option(QGroupBox *frame, const QString &name, const QString &caption)
{
    auto *button = new QRadioButton(caption, frame);
    button->setObjectName(name);
    frame->layout()->addWidget(button);
    return button;
}

} // namespace

bool frmCoPCC::splitTotalAccepted(double total)
{
    const double rounded = ArrotDec(total, percentDecimals);
    return rounded == 0 || rounded == 100;
}

// The length of the code is the account's level. The default takes the codes of five characters
// and more, and an empty code as well.
int frmCoPCC::levelMessage(int codeLength)
{
    switch (codeLength) {
    case 1:
        return 1516;
    case 2:
        return msgGroupLevel;
    case 3:
        return 807;
    case 4:
        return 808;
    default:
        return 809;
    }
}

// Builds the pages in order, then binds the fields, and connects the signals last, when the
// controls their handlers use exist. lock_ starts without a data control because DatPC is created
// only in the body.
frmCoPCC::frmCoPCC(QWidget *parent)
    : WorkWindow(QStringLiteral("frmCoPCC"), QStringLiteral("Piano dei Conti Contabile"), parent),
      lock_(nullptr, QStringLiteral("SQZ"))
{
    ActiveBar22 = addToolbar(QStringLiteral("ActiveBar22"),
                             {QStringLiteral("Ricerca"), QStringLiteral("Stampa"), QStringLiteral("Exp. Word"),
                              QStringLiteral("Exp. Excel"), QStringLiteral("Exp. Html"), QStringLiteral("Uscita")});
    ui::Band &band = ActiveBar22->Bands(principale);
    band.Tools(QStringLiteral("Ricerca")).setToolTipText(QStringLiteral("Condizioni di ricerca"));
    band.Tools(QStringLiteral("Exp. Word")).setToolTipText(QStringLiteral("Esporta in formato Word"));
    band.Tools(QStringLiteral("Exp. Excel")).setToolTipText(QStringLiteral("Esporta in formato Excel"));
    band.Tools(QStringLiteral("Exp. Html")).setToolTipText(QStringLiteral("Esporta in formato Html"));
    SSTab1 = addTabs(QStringLiteral("SSTab1"),
                     {QStringLiteral("Elenco"), QStringLiteral("Scheda"), QStringLiteral("Ripartizione Analitica")});

    // Controls created from here on go to the list page, until the next setPage call names another
    // one.
    setPage(SSTab1, 0);
    MaskEdBox1 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"));
    MaskEdBox1->setMask(QStringLiteral("#&&&&&"));
    MaskEdBox1->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox11 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox11"));
    MaskEdBox11->setMask(QStringLiteral(">") + QString(50, u'&'));
    MaskEdBox11->setToolTipText(QStringLiteral("Ricerca per ..."));
    DatPC = addDataControl(QStringLiteral("DatPC"));
    GridPC = addGrid(QStringLiteral("GridPC"), DatPC,
                     {{QStringLiteral("CODCONTO"), QStringLiteral("Codice")},
                      {QStringLiteral("DESCR1"), QStringLiteral("Descrizione del Conto")},
                      {QStringLiteral("DESCR2"), QString()},
                      {QStringLiteral("DESCR3"), QString()},
                      {QStringLiteral("DESCR4"), QString()}});
    Label10 = addControl<QLabel>(QStringLiteral("Label10"));

    setPage(SSTab1, 1);
    MaskEdBox2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"), QStringLiteral("Codice"));
    MaskEdBox2->setMask(QStringLiteral("######"));
    // The split rows are found by this code, so an edit here would make openSplitRows look under a
    // different code than the one they were stored with.
    MaskEdBox2->setReadOnly(true);
    MaskEdBox3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"), QStringLiteral("Descrizione"));
    // the description's further lines, each on a row of its own
    MaskEdBox4 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"), QStringLiteral("Descrizione (2)"));
    MaskEdBox5 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox5"), QStringLiteral("Descrizione (3)"));
    MaskEdBox6 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox6"), QStringLiteral("Descrizione (4)"));
    Label9 = addControl<QLabel>(QStringLiteral("Label9"));
    Frame1 = addControl<QGroupBox>(QStringLiteral("Frame1"));
    // Has to come before the three option() calls, which add their buttons to this layout.
    Frame1->setLayout(new QVBoxLayout);
    Option1 = option(Frame1, QStringLiteral("Option1"), QStringLiteral("Conto"));
    Option2 = option(Frame1, QStringLiteral("Option2"), QStringLiteral("Cliente"));
    Option3 = option(Frame1, QStringLiteral("Option3"), QStringLiteral("Fornitore"));
    Frame1->setEnabled(false); // RIFERISC is shown, not chosen here
    MaskEdBox10 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox10"), QStringLiteral("Classificazione"));
    MaskEdBox7 =
        addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox7"), QStringLiteral("Riclassificazione 1-2-3"));
    MaskEdBox8 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox8"));
    MaskEdBox9 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox9"));
    // DatiBil fills these four with descriptions looked up in tbBil. They are not bound to the
    // account, so anything typed in them would not reach it.
    for (ui::MaskEdBox *box : {MaskEdBox10, MaskEdBox7, MaskEdBox8, MaskEdBox9})
        box->setReadOnly(true);
    MaskEdBox10->setToolTipText(QStringLiteral("Voce di Bilancio dove viene destinato il Conto"));
    MaskEdBox7->setToolTipText(QStringLiteral("Voce di Bilancio dove viene destinato il Conto"));
    Text2 = addControl<QLineEdit>(QStringLiteral("Text2"));
    Text2->hide();
    DatBil = addDataControl(QStringLiteral("DatBil"));
    DatBil->hide();
    DatBanche = addDataControl(QStringLiteral("DatBanche"));
    DatBanche->hide();
    Label3 = addControl<QLabel>(QStringLiteral("Label3"));
    Label3->setText(QStringLiteral("Tipo di Conto"));
    Label3->hide();
    DBCombo1 = addControl<ui::DataCombo>(QStringLiteral("DBCombo1"));
    // The combo lists NOMINATIVO but hands back RIFBANCA, which is the value DBCombo1_Click stores
    // in the account.
    DBCombo1->setRowSource(DatBanche);
    DBCombo1->setListField(QStringLiteral("NOMINATIVO"));
    DBCombo1->setBoundColumn(QStringLiteral("RIFBANCA"));
    DBCombo1->hide();

    setPage(SSTab1, splitTab);
    ActiveBarPP =
        addToolbar(QStringLiteral("ActiveBarPP"), {QStringLiteral("PdC Analitico"), QStringLiteral("Centri C/R"),
                                                   QStringLiteral("Spazio"), QStringLiteral("Cancella")});
    ui::Band &split = ActiveBarPP->Bands(principale);
    split.Tools(QStringLiteral("PdC Analitico")).setToolTipText(QStringLiteral("Piano dei Conti Analitico"));
    split.Tools(QStringLiteral("Centri C/R")).setToolTipText(QStringLiteral("Centri di Costo/Ricavo"));
    DatAna = addDataControl(QStringLiteral("DatAna"));
    // The first four columns are locked by position just below, which leaves VALPERC and MESI open
    // to typing. A column inserted before VALPERC would shift that boundary.
    GridAna = addGrid(QStringLiteral("GridAna"), DatAna,
                      {{QStringLiteral("CODCONTO1"), QStringLiteral("Cod.")},
                       {QStringLiteral("DESCR1"), QStringLiteral("Descrizione")},
                       {QStringLiteral("CODCENTROC"), QStringLiteral("Cod.")},
                       {QStringLiteral("CENTRO"), QStringLiteral("Centro di Costo/Ricavo")},
                       {QStringLiteral("VALPERC"), QStringLiteral("Val. %"), QStringLiteral("##.#0")},
                       {QStringLiteral("MESI"), QStringLiteral("Mesi")}});
    GridAna->setAllowUpdate(true);
    // the analytic account and the centre come from their look-ups
    for (int column = 0; column < 4; ++column)
        GridAna->Columns(column).setLocked(true);
    addControl<QLabel>(QStringLiteral("Label1"))->setText(QStringLiteral("Totale Ripartita (%)"));
    Text1 = addControl<QLineEdit>(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    // Stands only until CalcTot writes the sum read from the database.
    Text1->setText(QStringLiteral("100"));
    setPage(nullptr, 0);

    // Replaces the empty lock holder of the initializer list, now that DatPC exists.
    lock_ = DetailTabLock(DatPC, QStringLiteral("SQZ"));
    for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox3, MaskEdBox4, MaskEdBox5, MaskEdBox6})
        box->setDataSource(DatPC);
    MaskEdBox2->setDataField(QStringLiteral("CODCONTO"));
    MaskEdBox3->setDataField(QStringLiteral("DESCR1"));
    MaskEdBox4->setDataField(QStringLiteral("DESCR2"));
    MaskEdBox5->setDataField(QStringLiteral("DESCR3"));
    MaskEdBox6->setDataField(QStringLiteral("DESCR4"));
    for (ui::MaskEdBox *box : {MaskEdBox3, MaskEdBox4, MaskEdBox5, MaskEdBox6})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { VrfSSTab0(2, *SSTab1, box); });

    // Outside the Italian setting the balance sheet classification is greyed out on the card, in
    // step with StampaPConti, which then disables the two prints that go with it.
    if (GLocale().Iso != QLatin1String("IT")) {
        for (QWidget *control : std::initializer_list<QWidget *>{MaskEdBox10, MaskEdBox7, MaskEdBox8, MaskEdBox9})
            control->setEnabled(false);
        // The labels were created along with their boxes and no pointer to them was kept, so they
        // are found through their buddy. MaskEdBox8 and MaskEdBox9 were added without a label.
        for (QLabel *label : findChildren<QLabel *>())
            if (label->buddy() == MaskEdBox10 || label->buddy() == MaskEdBox7)
                label->setEnabled(false);
    }

    installTabGuard(*SSTab1);
    // The signal carries only the new index. At this moment shownTab_ still holds the page being
    // left, because SSTab1_Click updates it later.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(shownTab_); });
    // Changing the index raises currentChanged, so a double click goes through the same locking as
    // a click on the tab.
    connect(GridPC, &ui::DataGrid::DblClick, this, [this] {
        if (SSTab1->currentIndex() == 0 && SSTab1->isTabVisible(1))
            SSTab1->setCurrentIndex(1);
    });
    connect(DatPC, &ui::DataControl::MoveComplete, this, [this](int) {
        VrfSSTab0(1, *SSTab1);
        DatPC_MoveComplete();
    });
    // A newly bound list also puts another account under the cursor, so the level text and the
    // state of the split page are worked out again.
    connect(DatPC, &ui::DataControl::recordsetBound, this, [this] { DatPC_MoveComplete(); });
    connect(DBCombo1, &ui::DataCombo::Click, this, &frmCoPCC::DBCombo1_Click);
    connect(DBCombo1, &ui::DataCombo::DblClick, this, &frmCoPCC::DBCombo1_DblClick);
    // Without RicTab the list is searched at each change of the box. With it, the search waits
    // until the box is left, as connected below.
    connect(MaskEdBox1, &ui::MaskEdBox::Change, this, [this] {
        if (!GOptions().RicTab)
            RicercaPC(MaskEdBox1);
    });
    connect(MaskEdBox11, &ui::MaskEdBox::Change, this, [this] {
        if (!GOptions().RicTab)
            RicercaPC(MaskEdBox11);
    });
    // The search on leaving skips a blank box, so passing through the field does not disturb the
    // list.
    for (ui::MaskEdBox *box : {MaskEdBox1, MaskEdBox11})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] {
            if (GOptions().RicTab && !box->text().trimmed().isEmpty())
                RicercaPC(box);
        });
    connect(ActiveBarPP, &ui::CommandBar::ToolClick, this, &frmCoPCC::onSplitToolClick);
    connect(GridAna, &ui::DataGrid::KeyPress, this, [this](int &keyAscii) { VerifGrid(*GridAna, keyAscii); });
    connect(GridAna, &ui::DataGrid::AfterColUpdate, this, &frmCoPCC::splitCellStored);
    reportGridErrorsInCatalogueTerms(DatAna);

    try {
        IconList icons{QStringLiteral("Ricerca,Search"), QStringLiteral("Exp. Html,Internet")};
        ActBarIco(ActiveBar22, QString(), icons, 1);
        icons = {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar22, QString(), icons, 0);
        icons = {QStringLiteral("Exp. Word,Word"), QStringLiteral("Exp. Excel,Excel")};
        ActBarIco(ActiveBar22, QString(), icons, 3);
        icons = {QStringLiteral("PdC Analitico,Articles")};
        ActBarIco(ActiveBarPP, QString(), icons, 0);
        icons = {QStringLiteral("Centri C/R,Work"), QStringLiteral("Cancella,Delete")};
        ActBarIco(ActiveBarPP, QString(), icons, 1);
        icons = {QStringLiteral("Spazio,Space_Record")};
        ActBarIco(ActiveBarPP, QString(), icons, 2);
    } catch (const std::exception &) {
        // pictures are a nicety: the tools work without them
    }
}

bool frmCoPCC::onAccount() const
{
    return onRecord(DatPC->Recordset());
}

bool frmCoPCC::onSplitRow() const
{
    return onRecord(DatAna->Recordset());
}

// Gives an empty string when there is no current account. The trimming matters twice: the length
// decides the level, and the split queries compare the value with RTrim(CODCONTO).
QString frmCoPCC::accountCode() const
{
    return onAccount() ? DatPC->Recordset()->value(QStringLiteral("CODCONTO")).toString().trimmed() : QString();
}

// Asks whether the page is offered at all, which also decides the bank shown by DatiBil and the
// fourth print. Whether the current account may be split is a different matter, the enabled state
// set in DatPC_MoveComplete.
bool frmCoPCC::splitTabShown() const
{
    return SSTab1->isTabVisible(splitTab);
}

// Changes page without running the steps of SSTab1_Click: the flag makes the handler return at
// once. As the handler then does not record the page, shownTab_ is set here.
void frmCoPCC::showTab(int index)
{
    switching_ = true;
    returnToPage(SSTab1, index);
    switching_ = false;
    shownTab_ = index;
}

// Switches the tools that work on the whole list. They are off while an account is open, since a
// new search would replace the recordset that holds the locked row. "Stampa" and "Uscita" are left
// alone.
void frmCoPCC::setListTools(bool enabled)
{
    ui::Band &band = ActiveBar22->Bands(principale);
    for (const QString &tool : {QStringLiteral("Ricerca"), QStringLiteral("Exp. Word"), QStringLiteral("Exp. Excel"),
                                QStringLiteral("Exp. Html")})
        band.Tools(tool).setEnabled(enabled);
}

// Passes ElaboraRicerca the start of a condition, with its quote still open, on the code or on the
// description according to the box. It works only on the list page, because elsewhere a search
// could move the cursor off the account being edited.
void frmCoPCC::RicercaPC(ui::MaskEdBox *box)
{
    if (SSTab1->currentIndex() != 0 || !DatPC->Recordset())
        return;
    atRoutineBoundary(QStringLiteral("Sect. RicercaPC()"), [&] {
        QString prefix = box == MaskEdBox1 ? QStringLiteral("CODCONTO LIKE '%%") : QStringLiteral("DESCR1 LIKE '%%");
        ElaboraRicerca(DatPC->Recordset(), box, prefix);
    });
}

// Shows the level of the current account and opens the split page and the bank combo only to codes
// of five characters or more. A code of four characters gets text 808 and both stay disabled; one
// of six gets text 809 and both are enabled.
void frmCoPCC::DatPC_MoveComplete()
{
    atRoutineBoundary(QStringLiteral("Sect. DatPC_MoveComplete()"), [&] {
        if (!onAccount())
            return;
        const int length = int(accountCode().size());
        Label10->setText(DizionMsg(levelMessage(length)));
        SSTab1->setTabEnabled(splitTab, length >= 5);
        DBCombo1->setEnabled(length >= 5);
    });
}

// Control point for page changes. Leaving the list locks the account, any detail page refreshes
// the card, leaving the split checks its total, and returning to the list writes and releases. A
// step that fails puts the user back on a page with showTab and skips the rest.
void frmCoPCC::SSTab1_Click(int previousTab)
{
    if (switching_)
        return;
    const int now = SSTab1->currentIndex();
    shownTab_ = now;
    atRoutineBoundary(QStringLiteral("Sect. SSTab1_Click()"), [&] {
        // The lock is taken before anything is loaded or disabled, so when there is no account or
        // the lock is refused, going back to the list is all that has to be undone.
        if (now != 0 && previousTab == 0) {
            if (!onAccount() || !lock_.enter(lockStatement)) {
                showTab(0);
                return;
            }
            setListTools(false);
        }
        // The split rows are read only on arrival from the list. Between the card and the split
        // page the account stays the same, and reading again would lose the place in the grid.
        if (now != 0) {
            if (splitTabShown() && previousTab == 0)
                openSplitRows();
            DatiBil();
        }
        // The split of a sub-account totals 0 or 100 before the window stays elsewhere.
        if (now != splitTab && splitTabShown() && rowLocked() && accountCode().size() > 4) {
            // Saving first brings a percentage still being typed into the sum. With rows of 60 and
            // 30 the total is 90, so the user is returned to the split page and the account stays
            // locked, as the release below is not reached.
            CalcTot(true);
            if (!splitTotalAccepted(splitTotal_)) {
                showTab(splitTab);
                inform(654);
                return;
            }
        }
        if (now == 0 && previousTab != 0) {
            // The user is sent back only when leaving fails and the lock is still held. If it
            // fails but the lock is already gone, there is nothing left to hold the card for, and
            // the return to the list is completed.
            if (!lock_.leave() && lock_.held()) {
                showTab(previousTab); // the database refused the account: the card stays with what was typed
                return;
            }
            setListTools(true);
            DatPC_MoveComplete();
        }
    });
}

// RTrim on the column and the trimmed parameter let codes stored with trailing blanks match. The
// total is read without saving, since freshly loaded rows have no edit pending.
void frmCoPCC::openSplitRows()
{
    QueryDB2(DatAna, QStringLiteral("tbXPContiR"), QStringLiteral("RTrim(CODCONTO) = ?"), QStringLiteral("SQZ"),
             {accountCode()});
    CalcTot(false);
}

// Fills the parts of the card that are not bound to DatPC: account type, subject, classification
// descriptions and bank. SSTab1_Click calls it whenever a detail page is shown.
void frmCoPCC::DatiBil()
{
    atRoutineBoundary(QStringLiteral("Sect. DatiBil()"), [&] {
        const db::RecordsetPtr rs = DatPC->Recordset();
        if (!onRecord(rs))
            return;
        const QVariant type = rs->value(QStringLiteral("TIPOCONTO"));
        // the three account types have the texts 925 to 927
        Label9->clear();
        // A null or unexpected type leaves the label blank. Type 2 gives 925 + 2, that is text
        // 927.
        if (!type.isNull() && type.toInt() >= 0 && type.toInt() <= 2)
            Label9->setText(DizionMsg(925 + type.toInt()));
        // A null RIFERISC reads as 0 and therefore shows "Conto".
        const int refersTo = rs->value(QStringLiteral("RIFERISC")).toInt();
        Option1->setChecked(refersTo == 0);
        Option2->setChecked(refersTo == 1);
        Option3->setChecked(refersTo == 2);

        const QList<QPair<const char *, ui::MaskEdBox *>> classifications = {
            {"CLASS", MaskEdBox10}, {"RICLASS1", MaskEdBox7}, {"RICLASS2", MaskEdBox8}, {"RICLASS3", MaskEdBox9}};
        for (const auto &[field, box] : classifications) {
            // Cleared before the look-up, so a blank code or one absent from tbBil leaves the box
            // empty instead of showing the previous account's description.
            box->clear();
            const QString item = rs->value(QLatin1String(field)).toString().trimmed();
            if (item.isEmpty())
                continue;
            auto items = std::make_shared<db::Recordset>();
            items->Open(QStringLiteral("SELECT DESCR FROM tbBil WHERE CONTO = ?"), DatPC->ConnectionString(),
                        db::adOpenForwardOnly, db::adLockReadOnly, {item});
            DatBil->setRecordset(items);
            if (!items->Eof())
                box->setText(items->value(QStringLiteral("DESCR")).toString());
        }

        // Emptied first, so an account without a bank does not keep the one shown before it.
        DBCombo1->setBoundText(QString());
        DBCombo1->setCurrentIndex(-1);
        const QVariant bank = rs->value(QStringLiteral("RIFBANCA"));
        const db::RecordsetPtr banks = DatBanche->Recordset();
        // A bank is shown only for six-character codes, and only where the split page is not
        // offered. A null reference reads as 0 and is passed over. The values are compared as
        // numbers, so a difference in how the two fields write them does not prevent a match.
        if (accountCode().size() == 6 && !splitTabShown() && bank.toDouble() > 0 && onRecord(banks)) {
            for (banks->MoveFirst(); !banks->Eof(); banks->MoveNext())
                if (banks->value(QStringLiteral("RIFBANCA")).toDouble() == bank.toDouble()) {
                    DBCombo1->setBoundText(banks->value(QStringLiteral("RIFBANCA")).toString());
                    break;
                }
        }
    });
}

// Stores the chosen bank in the account, provided the account is locked and a bank is really
// selected.
void frmCoPCC::DBCombo1_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. DBCombo1_Click()"), [&] {
        if (!rowLocked() || !onAccount() || DBCombo1->BoundText().isEmpty())
            return;
        // Brings the bank list onto the chosen row. The value stored below comes from the combo
        // itself, so it does not depend on this search finding a row.
        const db::RecordsetPtr banks = DatBanche->Recordset();
        if (onRecord(banks))
            for (banks->MoveFirst(); !banks->Eof(); banks->MoveNext())
                if (banks->value(QStringLiteral("RIFBANCA")).toString().trimmed() == DBCombo1->BoundText().trimmed())
                    break;
        AggRecAdo(11, DatPC->Recordset(), QStringLiteral("RIFBANCA"), DBCombo1->BoundText().trimmed().toInt());
    });
}

// Takes the bank off the account. The combo is emptied only if the field has really changed, so
// when CancCampoRs leaves the value in place the screen still agrees with the record.
void frmCoPCC::DBCombo1_DblClick()
{
    atRoutineBoundary(QStringLiteral("Sect. DBCombo1_DblClick()"), [&] {
        if (!rowLocked() || !onAccount())
            return;
        const QVariant before = DatPC->Recordset()->value(QStringLiteral("RIFBANCA"));
        CancCampoRs(QStringLiteral("RIFBANCA"), *DatPC->Recordset());
        if (DatPC->Recordset()->value(QStringLiteral("RIFBANCA")) != before) {
            DBCombo1->setBoundText(QString());
            DBCombo1->setCurrentIndex(-1);
        }
    });
}

// Sums the account's percentages into splitTotal_ and shows the result in Text1. With save set,
// pending grid input is written first; callers that have just loaded or looked up rows pass false.
void frmCoPCC::CalcTot(bool save)
{
    atRoutineBoundary(QStringLiteral("Sect. CalcTot()"), [&] {
        ui::setMousePointerHourglass();
        if (save) {
            // the typed percentage is written and its row's lock ends before the sum is read
            if (GridAna->hasPendingEdit())
                GridAna->writePendingEdit();
            VerifGridEdt(*DatAna, *GridAna);
            if (onSplitRow())
                DatAna->Recordset()->Requery();
        }
        // The query runs on a session of its own instead of adding up the grid's rows, which is
        // why unwritten edits would be missed. Null, zero and negative percentages are left out.
        const db::QueryResult sum = db::pooledSession(DatPC->ConnectionString())
                                        ->execute(QStringLiteral("SELECT SUM(VALPERC) AS X_VALPERC FROM tbXPContiR "
                                                                 "WHERE RTrim(CODCONTO) = ? AND VALPERC IS NOT NULL "
                                                                 "AND VALPERC > 0"),
                                                  {accountCode()});
        // SUM over no rows gives NULL, which becomes 0: an account without a split passes
        // splitTotalAccepted.
        const QVariant total = sum.rowCount > 0 ? sum.cells.value(0) : QVariant();
        splitTotal_ = total.isNull() ? 0 : total.toDouble();
        const double rounded = ArrotDec(splitTotal_, percentDecimals);
        // a total with decimals shows them: "###" would show 99.6 as 100
        if (rounded == 0)
            Text1->setText(QStringLiteral("0"));
        else if (rounded == std::floor(rounded))
            Text1->setText(ui::displayText(rounded, QStringLiteral("###")));
        else
            Text1->setText(ui::displayText(rounded, QStringLiteral("##0.0#")));
        ui::setMousePointerDefault();
    });
    // Covers the case where the body stopped on an error before its own reset, which would leave
    // the hourglass showing.
    ui::setMousePointerDefault();
}

// Runs after a grid cell has been updated and gives an emptied cell its default: 0 for the
// percentage, the month of the working date for MESI. A working date in March gives "03"; if the
// date cannot be read, MESI stays empty.
void frmCoPCC::splitCellStored(int column)
{
    atRoutineBoundary(QStringLiteral("Sect. GridAna_AfterColUpdate()"), [&] {
        const db::RecordsetPtr rs = DatAna->Recordset();
        if (!onRecord(rs))
            return;
        const QString field = GridAna->Columns(column).DataField();
        const QVariant value = rs->value(field);
        if (field == QLatin1String("VALPERC") && (value.isNull() || value.toString().trimmed().isEmpty()))
            (*rs)[field].setValue(0);
        else if (field == QLatin1String("MESI") && (value.isNull() || value.toString().trimmed().isEmpty())) {
            // the working date's month, the working date read in the installation's order
            if (const std::optional<QDate> working = dateOfStoredText(GSession().DataLavoro))
                (*rs)[field].setValue(working->toString(QStringLiteral("MM")));
        }
    });
    // Saves as well, so that the typed or defaulted value is in the database when the sum is read.
    CalcTot(true);
}

void frmCoPCC::onSplitToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("PdC Analitico"))
        PdCAnalitico();
    else if (name == QLatin1String("Centri C/R"))
        CentriCR();
    else if (name == QLatin1String("Spazio"))
        Spazio();
    else if (name == QLatin1String("Cancella"))
        CancellaRipartizione();
}

// Needs the account locked and the split rows open, otherwise the click has no effect. The total
// is read again because the look-up works on those rows.
void frmCoPCC::PdCAnalitico()
{
    if (!rowLocked() || !DatAna->Recordset())
        return;
    SeekXPConti(1, QString(), DatPC, DatAna, this);
    CalcTot(false);
}

// Same conditions as PdCAnalitico, but the look-up is the one for centres and needs only the split
// rows.
void frmCoPCC::CentriCR()
{
    if (!rowLocked() || !DatAna->Recordset())
        return;
    SeekXCdC(0, DatAna, this);
    CalcTot(false);
}

void frmCoPCC::Spazio()
{
    if (!rowLocked() || !DatAna->Recordset())
        return;
    // Spazz1 receives the grid and its toolbar through this structure, so both are set before the
    // call.
    Spazz1Window window;
    window.GridMovv = GridAna;
    window.ActiveBarPP = ActiveBarPP;
    Spazz1(window, QStringLiteral("300"), QStringLiteral("CODCONTO"), QString(), DatPC->Recordset(),
           DatAna->Recordset(), 0);
}

// Deletes the current split row after a confirmation. Without a row it only shows text 5, and a
// non-zero result from BlockDBAdo ends the routine with the grid as it was.
void frmCoPCC::CancellaRipartizione()
{
    const db::RecordsetPtr rows = DatAna->Recordset();
    if (!onRecord(rows)) {
        inform(5);
        return;
    }
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavro) != ui::vbYes)
        return;
    short flag = 0;
    if (BlockDBAdo(BlockDelete, rows, QString(), flag) != 0)
        return;
    atRoutineBoundary(QStringLiteral("Sect. CancellaRipartizione()"), [&] {
        // Reading again drops the deleted row from the grid. The cursor then goes to the last
        // remaining row, with the count tested first because the deleted one may have been the
        // only one.
        rows->Requery();
        if (rows->RecordCount() > 0)
            rows->MoveLast();
    });
}

// Asks for search conditions in a modal dialog and reloads the list with them.
void frmCoPCC::ApriSqlPC()
{
    auto dialog = std::make_unique<frmSqlPC>(this);
    atRoutineBoundary(QStringLiteral("Sect. ApriSqlPC()"), [&] {
        GWindows().Finestre.add(QStringLiteral("Duecento"), dialog.get());
        dialog->setTag(frmSqlPC::generalTag());
        dialog->setWindowTitle(DizionMsg(1220));
        dialog->showModal();
        // An unchanged tag means the search was confirmed. Any other value leaves the present list
        // as it is.
        if (dialog->Tag() != frmSqlPC::generalTag())
            return;
        const QString order = dialog->byDescription() ? QStringLiteral(" ORDER BY DESCR1, DESCR2, DESCR3, DESCR4")
                                                      : QStringLiteral(" ORDER BY CODCONTO");
        // Account 999999 is kept out of the list whatever is asked. Since there is always this
        // first condition, the dialog's own can simply be added with AND.
        QString condition = QStringLiteral("CODCONTO <> '999999'");
        if (!dialog->condition().isEmpty())
            condition += QStringLiteral(" AND ") + dialog->condition();
        QueryDB2(DatPC, QString(),
                 QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbPConti WHERE ") + condition + order,
                 QString());
        // With no rows left there is no account to go back to, so the remembered position is
        // dropped.
        if (DatPC->Recordset() && DatPC->Recordset()->RecordCount() == 0)
            lock_.forgetBookmark();
    });
    // Placed after the boundary so that the dialog is unloaded even when it was cancelled, since
    // the return above leaves only the inner routine.
    dialog->Unload();
    GridPC->setFocus();
}

// On the card this prints a picture of the window. On the other pages it offers the choice of
// reports, whose fourth entry depends on whether the split page is visible.
void frmCoPCC::StampaPConti()
{
    if (SSTab1->currentIndex() == 1) {
        atRoutineExit(QString(), [&] { askAndPrintWindowImage(this); });
        return;
    }
    const QString family = QStringLiteral("Stampe Contabilità");
    const bool split = splitTabShown();
    auto choice = std::make_unique<frmSqlXX>();
    atRoutineBoundary(QStringLiteral("Sect. StampaPConti()"), [&] {
        choice->setTag(family);
        choice->setWindowTitle(DizionMsg(1259));
        // the prints of the chart, in the user's language
        choice->Opt1->setText(DizionMsg(msgListPrint));
        choice->Opt2->setText(DizionMsg(msgClassificationPrint));
        choice->Opt3->setText(DizionMsg(msgBalanceSheetItems));
        choice->Opt4->setText(DizionMsg(split ? msgAnalyticSplit : msgTreasuryResources));
        choice->Opt5->setText(QStringLiteral("....."));
        choice->Opt6->setText(QStringLiteral("....."));
        choice->Opt2->setEnabled(true);
        choice->Opt3->setEnabled(true);
        choice->Opt4->setEnabled(true);
        if (GLocale().Iso != QLatin1String("IT")) {
            choice->Opt2->setEnabled(false);
            choice->Opt3->setEnabled(false);
        }
        if (split)
            choice->vrf->setText(QStringLiteral("1"));
        choice->Opt1_Click();
        choice->showModal();
        activateWindow();
        // As in ApriSqlPC, a changed tag means the choice was abandoned, and nothing is printed.
        if (choice->Tag() != family)
            return;
        ui::setMousePointerHourglass();
        StampData list;
        switch (choice->chosenOption()) {
        case 1:
            // Only this report is handed the list's data control; the others are started without
            // one.
            list.control = DatPC;
            printReport(QStringLiteral("PConti.rpt"), 0, list);
            break;
        case 2:
            // The next step is another dialog waiting for the user, so the hourglass is taken away
            // before it opens.
            ui::setMousePointerDefault();
            ApriSqlPC1(this);
            break;
        case 3:
            printReport(QStringLiteral("VociBilancio.rpt"), 0);
            break;
        case 4:
            printReport(split ? QStringLiteral("PContiR.rpt") : QStringLiteral("PContiT.rpt"), 0);
            break;
        default:
            break;
        }
    });
    ui::setMousePointerDefault();
}

void frmCoPCC::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Ricerca")) {
        ApriSqlPC();
    } else if (name == QLatin1String("Stampa")) {
        StampaPConti();
    } else if (name == QLatin1String("Exp. Word") || name == QLatin1String("Exp. Excel") ||
               name == QLatin1String("Exp. Html")) {
        // The mode tells printReport the target: 1 for Word, 2 for Excel, 3 for Html. StampaPConti
        // passes 0 for its prints.
        const short mode = name == QLatin1String("Exp. Word") ? 1 : name == QLatin1String("Exp. Excel") ? 2 : 3;
        StampData list;
        list.control = DatPC;
        atRoutineBoundary(QStringLiteral("Sect. ActiveBar22_ToolClick()"),
                          [&] { printReport(QStringLiteral("PConti.rpt"), mode, list); });
    } else {
        // Tools not handled here, "Uscita" among them, are left to the base window.
        WorkWindow::onToolClick(tool);
    }
}

void frmCoPCC::Form_Unload()
{
    // An account still open when the window closes is released before the base class goes on with
    // the unloading.
    if (rowLocked())
        lock_.releaseOnUnload();
    WorkWindow::Form_Unload();
}
