/*
 * Shows and edits the conditions and balances of one bank account, with two company cash values
 * beside them. The constructor builds the boxes from the spec tables and binds them to DatBanche
 * or DatConf; Label1 and Combo3 are not bound and are filled by ElabAbiCabCC and
 * showStatementKind. Choosing an account, activating the window and printing go through
 * showStoredAccount, which rereads the current row. Modd takes and releases the lock: lockFlag_
 * says whether it is held, while editing_ only says whether the boxes are open, and the two can
 * differ.
 */
#include "treasury/frmTesCond.h"

#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/DetailTabLock.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/VisNote.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/db/RowReread.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "treasury/AmountBoxes.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace
{

const QString zavro = QStringLiteral("Zavro");

// False for a null, closed or empty recordset and for one standing before the first or after the
// last row, so a true answer allows reading the fields of the current row.
bool onRecord(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Bof() && !rs->Eof();
}

// A box of the window: its field, label, display format and length; amounts are checked
// when left, the value days and the free-operation count are not.
struct BoxSpec {
    const char *field;
    const char *label;
    const char *format;
    int length;
    bool amount;
};

const BoxSpec accountRates[] = {
    {"TASCRDORD", "Tasso Creditore %", "##.#0", 5, true},
    {"TASDEBORD", "Tasso Debitore % (entro fido)", "##.#0", 5, true},
    {"TASDEBSCP", "Tasso Debitore % (oltre fido)", "##.#0", 5, true},
    {"FIDO", "Importo Fido", "#,###.#0", 15, true},
    {"GESTFIDO", "Gestione fido %", "##.#0", 5, true},
};
const BoxSpec portfolioRates[] = {
    {"TASDEBABF", "Tasso Debitore %", "##.#0", 5, true},
    {"TASDEBABFS", "per scoperto %", "##.#0", 5, true},
};
const BoxSpec costs[] = {
    {"CSTFINEAN", "Fine anno", "#,##0.00", 11, true},
    {"CSTTRIM", "Trimestrale", "#,##0.00", 11, true},
    {"CSTTRIMMIN", "Minimo Trimestre", "#,##0.00", 11, true},
    {"CSTMENS", "Mensile", "#,##0.00", 11, true},
    {"INVESTR", "Invio Estratto C/C", "#,##0.00", 11, true},
    {"SPSBOLLI", "Bolli per C/C", "#,##0.00", 11, true},
    {"SPSBOLLIA", "Bolli annuali", "#,##0.00", 11, true},
    {"CSTRB", "R.B.", "#,##0.00", 11, true},
    {"CSTRBRESP", "R.B. respinta", "#,##0.00", 11, true},
    {"CSTOPERORD", "Operazione", "#,##0.00", 11, true},
    {"OPERAZGRAT", "N° Operazioni gratuite", "####", 4, false},
    {"CSTOPERABF", "Operazioni Portaf.", "#,##0.00", 11, true},
    {"CSTBONIF", "Bonifico", "#,##0.00", 11, true},
    {"CSTBONIFTL", "Bonifico telematico", "#,##0.00", 11, true},
    {"CSTASSEGNI", "Carnet assegni", "#,##0.00", 11, true},
    {"CSTASSIC", "Assicurazione", "#,##0.00", 11, true},
    {"CSTSW", "Sw banking", "#,##0.00", 11, true},
};
const BoxSpec valueDays[] = {
    {"VALASSPIAZ", "Valuta assegni piazza (gg.)", "###", 3, false},
    {"VALASSFPIAZ", "fuori piazza (gg.)", "###", 3, false},
    {"VALRB", "Valuta R.B. (gg.)", "###", 3, false},
};

} // namespace

frmTesCond::frmTesCond(QWidget *parent) : WorkWindow(QStringLiteral("frmTesCond"), QStringLiteral("Condizioni"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("Note Banca"), QStringLiteral("Uscita"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Modify")});
    DatBanche = addDataControl(QStringLiteral("DatBanche"));
    DBCombo1 = addControl<ui::DataCombo>(QStringLiteral("DBCombo1"));
    DBCombo1->setRowSource(DatBanche);
    DBCombo1->setListField(QStringLiteral("NOMINATIVO"));
    DBCombo1->setBoundColumn(QStringLiteral("RIFBANCA"));
    Label1 = addControl<QLabel>(QStringLiteral("Label1"));
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Condizioni"), QStringLiteral("Saldi")});

    // Numbers the boxes' object names across the frames. The first four frames hold 5, 2, 17 and 3
    // boxes, giving MaskEdBox1 to MaskEdBox27.
    int boxNumber = 0;
    // A frame of boxes in two columns of label and box.
    auto frameOf = [this, &boxNumber](const QString &name, const QString &title, const BoxSpec *specs, int count,
                                      QList<ui::MaskEdBox *> &into) {
        auto *frame = addControl<QGroupBox>(name);
        frame->setTitle(title);
        auto *grid = new QGridLayout(frame);
        for (int i = 0; i < count; ++i) {
            const BoxSpec &s = specs[i];
            auto *box = new ui::MaskEdBox(frame);
            box->setObjectName(QStringLiteral("MaskEdBox") + QString::number(++boxNumber));
            box->setFormat(QString::fromUtf8(s.format));
            box->setMaxLength(s.length);
            box->setAlignment(Qt::AlignRight);
            box->setDataField(QString::fromLatin1(s.field));
            auto *label = new QLabel(QString::fromUtf8(s.label), frame);
            label->setObjectName(QStringLiteral("Label") + box->objectName());
            label->setBuddy(box);
            grid->addWidget(label, i / 2, (i % 2) * 2);
            grid->addWidget(box, i / 2, (i % 2) * 2 + 1);
            into << box;
            if (s.amount)
                amountBoxes_ << box;
        }
        return frame;
    };

    setPage(SSTab1, 0);
    frameOf(QStringLiteral("Frame1"), QStringLiteral("T a s s i   C o n t o :"), accountRates,
            int(std::size(accountRates)), accountBoxes_);
    frameOf(QStringLiteral("Frame2"), QStringLiteral("T a s s i   P o r t a f. :"), portfolioRates,
            int(std::size(portfolioRates)), accountBoxes_);
    frameOf(QStringLiteral("Frame3"), QStringLiteral("S p e s e - C o s t i :"), costs, int(std::size(costs)),
            accountBoxes_);
    QGroupBox *days = frameOf(QStringLiteral("Frame4"), QStringLiteral("V a l u t e :"), valueDays,
                              int(std::size(valueDays)), accountBoxes_);
    Combo3 = new QComboBox(days);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->addItems({QStringLiteral("Mensile"), QStringLiteral("Trimestrale")});
    auto *kindLabel = new QLabel(QStringLiteral("Tipo C/C"), days);
    kindLabel->setObjectName(QStringLiteral("LabelCombo3"));
    kindLabel->setBuddy(Combo3);
    // frameOf gives each frame a QGridLayout, which makes this cast valid. The three value-day
    // boxes fill rows 0 and 1, so row 2 is the first free one.
    auto *daysGrid = static_cast<QGridLayout *>(days->layout());
    daysGrid->addWidget(kindLabel, 2, 0);
    daysGrid->addWidget(Combo3, 2, 1);

    setPage(SSTab1, 1);
    QList<BoxSpec> balances;
    static const char *const months[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",  "Giugno",
                                         "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre"};
    // BoxSpec keeps bare pointers, so the names built here need an owner that outlives the specs.
    // Index 0 is SALDO12, the previous year's December, and index m is the balance of month m:
    // balanceFields[3] is SALDO3 and pairs with months[2], Marzo.
    static QList<QByteArray> balanceFields;
    if (balanceFields.isEmpty()) {
        balanceFields << QByteArrayLiteral("SALDO12");
        for (int m = 1; m <= 11; ++m)
            balanceFields << QByteArray("SALDO") + QByteArray::number(m);
    }
    balances << BoxSpec{balanceFields[0].constData(), "Saldo Estr. C/C dicembre (anno precedente)", "#,##0.00", 13,
                        true};
    for (int m = 1; m <= 11; ++m)
        balances << BoxSpec{balanceFields[m].constData(), months[m - 1], "#,##0.00", 13, true};
    // The counter is set ahead so that these twelve boxes become MaskEdBox32 to MaskEdBox43; the
    // cash frame built after them goes back to 29 and gets 30 and 31.
    boxNumber = 31;
    frameOf(QStringLiteral("Frame5"), QStringLiteral("S a l d i   C/C :"), balances.constData(), int(balances.size()),
            accountBoxes_);
    boxOf(QStringLiteral("SALDO12"))
        ->setToolTipText(QStringLiteral("Inserire manualmente l'importo dell'estratto c/to precedente"));
    const BoxSpec cash[] = {{"CASSA", "Cassa Contanti", "#,##0.00", 13, true},
                            {"CASSAASS", "Assegni", "#,##0.00", 13, true}};
    // A list of their own keeps the cash boxes out of accountBoxes_, which is bound to DatBanche
    // below. frameOf still puts them in amountBoxes_, so they are checked like the other amounts.
    QList<ui::MaskEdBox *> cashBoxes;
    boxNumber = 29;
    frameOf(QStringLiteral("Frame6"), QStringLiteral(" Disponibilità Cassa (tutte le banche ...) "), cash, 2,
            cashBoxes);
    MaskEdBox30 = cashBoxes[0];
    MaskEdBox31 = cashBoxes[1];
    MaskEdBox30->setToolTipText(QStringLiteral("Valore di cassa (vale per tutte le Banche)"));
    MaskEdBox31->setToolTipText(QStringLiteral("Valore di cassa assegni (vale per tutte le Banche)"));
    setPage(nullptr, 0);

    DatConf = addDataControl(QStringLiteral("DatConf"));
    for (ui::MaskEdBox *box : std::as_const(accountBoxes_))
        box->setDataSource(DatBanche);
    for (ui::MaskEdBox *box : cashBoxes)
        box->setDataSource(DatConf);
    for (ui::MaskEdBox *box : findChildren<ui::MaskEdBox *>()) {
        if (!amountBoxes_.contains(box))
            continue;
        connect(box, &ui::MaskEdBox::Validate, this, [this, box](bool &cancel) {
            if (checkBox(box) != 0)
                cancel = true;
        });
    }

    installTabGuard(*SSTab1);
    // "Saldi" follows "Condizioni": once the guard has disabled the first tab on a press of
    // the tab bar, the second goes with it
    class SecondTabFollows : public QObject
    {
    public:
        explicit SecondTabFollows(QTabWidget *tabs) : QObject(tabs), tabs_(tabs) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The delay of 0 runs the copy in a later turn of the event loop, after the press has
            // been handled, when the first tab's state is settled. With tabs_ as context the call
            // is dropped if the tab widget is gone by then.
            if (event->type() == QEvent::MouseButtonPress)
                QTimer::singleShot(0, tabs_, [tabs = tabs_] { tabs->setTabEnabled(1, tabs->isTabEnabled(0)); });
            return false;
        }

    private:
        QTabWidget *tabs_;
    };
    SSTab1->tabBar()->installEventFilter(new SecondTabFollows(SSTab1));
    // Combo3 has no data source, so each move of the recordset, and each new recordset bound
    // below, has to refresh it by hand.
    connect(DatBanche, &ui::DataControl::MoveComplete, this, [this](int) {
        VrfSSTab0(1, *SSTab1);
        SSTab1->setTabEnabled(1, SSTab1->isTabEnabled(0)); // "Saldi" follows "Condizioni"
        showStatementKind();
    });
    connect(DatBanche, &ui::DataControl::recordsetBound, this, [this] { showStatementKind(); });
    connect(DBCombo1, &ui::DataCombo::Click, this, &frmTesCond::DBCombo1_Click);
    // activated comes only from a choice by the user, so setting the index in showStatementKind
    // does not write to the record.
    connect(Combo3, &QComboBox::activated, this, [this](int) { chooseStatementKind(); });
    OnOff(false);
}

// Searches all the boxes by data field and takes the first exact match, cash boxes included. A
// caller must either know that the box exists, as the constructor does for SALDO12, or test for
// null.
ui::MaskEdBox *frmTesCond::boxOf(const QString &field) const
{
    for (ui::MaskEdBox *box : findChildren<ui::MaskEdBox *>())
        if (box->DataField() == field)
            return box;
    return nullptr;
}

void frmTesCond::setToolPictures()
{
    IconList icons{QStringLiteral("Modify,Edit"), QStringLiteral("Note Banca,Legend"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBar21, QString(), icons, 0);
}

int frmTesCond::checkBox(ui::MaskEdBox *box)
{
    // the cash values are the company's: written at once, outside the account's lock
    return checkAmountBox(*box, box->DataSource() == DatConf);
}

// Switches the look between browsing and editing and leaves the lock alone. The two cash boxes are
// among the boxes found, so they too open only while editing; the account list does the opposite,
// so no other account can be picked from it during an edit.
void frmTesCond::OnOff(bool editing)
{
    atRoutineBoundary(QStringLiteral("Sect. OnOff()"), [&] {
        ui::setMousePointerHourglass();
        editing_ = editing;
        for (ui::MaskEdBox *box : findChildren<ui::MaskEdBox *>())
            box->setEnabled(editing);
        Combo3->setEnabled(editing);
        DBCombo1->setEnabled(!editing);
        ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Modify")).setChecked(editing);
        ui::setMousePointerDefault();
    });
}

void frmTesCond::Modd()
{
    atRoutineBoundary(QStringLiteral("Sect. Modd()"), [&] {
        ui::Tool &modify = ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Modify"));
        if (!modify.Checked() && ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavro) != ui::vbYes)
            return;
        const db::RecordsetPtr rs = DatBanche->Recordset();
        // lockFlag_ decides, not the tool's check. After Form_Activate has restored the browsing
        // look over a held lock, the check is off: the next press asks message 3 and then releases
        // the lock instead of trying for a second one.
        if (!onRecord(rs) || lockFlag_ != 0) {
            // the second press: the account is written and released
            QString position = QStringLiteral("RIFBANCA");
            // Both lock routines return 0 on success and are handed lockFlag_ itself; after its
            // initial 0 nothing in this class assigns it. If the release fails, the saved
            // statement and the open boxes stay, so the user can press again.
            if (SBlockRdAdoTB(lockConnection_, DatBanche, savedStatement_, lockFlag_, position, bookmark_) == 0) {
                savedStatement_.clear();
                OnOff(false);
                const db::RecordsetPtr list = DatBanche->Recordset();
                if (onRecord(list)) {
                    // With signals blocked, setting the text cannot come back as DBCombo1_Click.
                    const QSignalBlocker quiet(DBCombo1);
                    DBCombo1->setText(list->value(QStringLiteral("NOMINATIVO")).toString());
                }
                ElabAbiCabCC();
            }
            return;
        }
        bookmark_ = rs->Bookmark();
        const QVariant number = rs->value(QStringLiteral("RIFBANCA"));
        savedStatement_.clear();
        if (BlockRdAdoTB(lockConnection_, DatBanche, savedStatement_,
                         QStringLiteral("SELECT * FROM tbBanche WHERE RIFBANCA = ?"), lockFlag_, bookmark_,
                         {number}) != 0) {
            savedStatement_.clear();
            return;
        }
        OnOff(true);
    });
}

void frmTesCond::NoteBanca()
{
    atRoutineBoundary(QStringLiteral("Sect. NoteBanca()"), [&] {
        const db::RecordsetPtr rs = DatBanche->Recordset();
        if (!onRecord(rs))
            return;
        short mode = 3;
        // VisNote works on a copy, so nothing it does to the value can change the state of the
        // lock.
        short editable = lockFlag_;
        VisNote(mode, NoteArgument(rs), NoteArgument(0), editable);
    });
}

void frmTesCond::ElabAbiCabCC()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabAbiCabCC()"), [&] {
        const db::RecordsetPtr rs = DatBanche->Recordset();
        if (!onRecord(rs))
            return;
        // In the US locale the coordinates come from DESCCONTR and BIC instead of ABI and CAB; CC
        // is used in both. Label1 is not bound, so this method has to run after a change of
        // account; with no current record the old text stays.
        const bool us = GLocale().Iso == QLatin1String("US");
        const QString first = rs->value(us ? QStringLiteral("DESCCONTR") : QStringLiteral("ABI")).toString().trimmed();
        const QString second = rs->value(us ? QStringLiteral("BIC") : QStringLiteral("CAB")).toString().trimmed();
        Label1->setText(DizionMsg(928) + u' ' + first + QStringLiteral("   ") + DizionMsg(929) + u' ' + second +
                        QStringLiteral("   ") + DizionMsg(789) + u' ' +
                        rs->value(QStringLiteral("CC")).toString().trimmed());
    });
}

// Moves DatBanche to the chosen account, rereads it and shows its name and coordinates. While
// editing the click is ignored, which keeps the recordset on the account being changed.
void frmTesCond::DBCombo1_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. DBCombo1_Click()"), [&] {
        const db::RecordsetPtr rs = DatBanche->Recordset();
        if (editing_ || !rs || rs->State() != db::adStateOpen || rs->RecordCount() <= 0)
            return;
        const QString chosen = DBCombo1->BoundText().trimmed();
        if (chosen.isEmpty())
            return;
        // Find searches forward from the current row, so without MoveFirst an account higher in
        // the list would be missed.
        rs->MoveFirst();
        // Text that is not a number converts to 0, so the condition is still well formed. A search
        // without a match ends at Eof and falls back to the first account.
        rs->Find(QStringLiteral("RIFBANCA = ") + QString::number(chosen.toLongLong()));
        if (rs->Eof())
            rs->MoveFirst();
        showStoredAccount();
        const db::RecordsetPtr shown = DatBanche->Recordset();
        if (!onRecord(shown))
            return;
        const QSignalBlocker quiet(DBCombo1);
        DBCombo1->setText(shown->value(QStringLiteral("NOMINATIVO")).toString());
        ElabAbiCabCC();
    });
}

void frmTesCond::showStoredAccount()
{
    // under the lock the account was read as stored when it was taken
    const db::RecordsetPtr rs = DatBanche->Recordset();
    // onRecord comes before baseTable() because it also excludes a null recordset. A row set
    // without a base table is left as it was read.
    if (lockFlag_ != 0 || !onRecord(rs) || rs->baseTable().isEmpty())
        return;
    try {
        // Only a missing row is handled here. Any other database error is thrown on to the routine
        // boundary that each caller puts around this method.
        db::resyncCurrent(*rs);
    } catch (const db::DbException &e) {
        if (e.number() != db::adErrRowNotFound)
            throw;
        // another workstation deleted the account: the list is read again, on its first account
        ui::MsgBox(DizionMsg(DetailTabLock::msgRowNoLongerThere), ui::vbInformation, zavro);
        rs->Requery();
        if (rs->RecordCount() > 0)
            rs->MoveFirst();
    }
}

// Shows the record's ESTRCONTO in Combo3. Blanks are trimmed so that a padded "Mensile" still
// finds its entry; findText answers -1 for a value not in the list, which, like having no record,
// leaves the combo without a choice.
void frmTesCond::showStatementKind()
{
    const QSignalBlocker quiet(Combo3);
    const db::RecordsetPtr rs = DatBanche->Recordset();
    Combo3->setCurrentIndex(onRecord(rs) ? Combo3->findText(rs->value(QStringLiteral("ESTRCONTO")).toString().trimmed())
                                         : -1);
}

void frmTesCond::chooseStatementKind()
{
    atRoutineBoundary(QStringLiteral("Sect. Combo3_Click()"), [&] {
        const db::RecordsetPtr rs = DatBanche->Recordset();
        if (!editing_ || !onRecord(rs) || Combo3->currentIndex() < 0)
            return;
        const QString kind = Combo3->currentText();
        // Choosing the stored kind again does not touch the field, so the record is not marked as
        // edited for nothing.
        if (rs->value(QStringLiteral("ESTRCONTO")).toString() != kind)
            rs->fields().Item(QStringLiteral("ESTRCONTO")).setValue(kind);
    });
}

void frmTesCond::Form_Activate()
{
    atRoutineBoundary(QStringLiteral("Sect. Form_Activate()"), [&] { showStoredAccount(); });
    ElabAbiCabCC();
    showStatementKind();
    OnOff(false);
}

bool frmTesCond::event(QEvent *event)
{
    // The activation follows the window's frame: every time it becomes the active window of
    // the client area.
    if (event->type() == QEvent::ParentChange) {
        // The frame is there only once the window has been put into a QMdiSubWindow, which arrives
        // here as a parent change. watchedFrame_ prevents a second connection to the same frame,
        // which would run Form_Activate twice per activation.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && frame != watchedFrame_) {
            watchedFrame_ = frame;
            connect(frame, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates before, Qt::WindowStates now) {
                        // Only the step from inactive to active counts: maximising a window that
                        // is already active also reports a state change but must not reset the
                        // look.
                        if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                            Form_Activate();
                    });
        }
    }
    return WorkWindow::event(event);
}

void frmTesCond::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Modify")) {
        Modd();
    } else if (name == QLatin1String("Note Banca")) {
        NoteBanca();
    } else if (name == QLatin1String("Stampa")) {
        atRoutineBoundary(QStringLiteral("Sect. Stampa()"), [&] {
            // the account printed is the one stored now
            showStoredAccount();
            askAndPrintWindowImage(this);
        });
    } else {
        WorkWindow::onToolClick(tool);
    }
}

void frmTesCond::Form_Unload()
{
    // Closing with a lock held goes through the same release as the second press of "Modify";
    // skipping it would leave the account locked. It comes before the base class's unload, while
    // DatBanche is still in use.
    if (lockFlag_ != 0) {
        QString position = QStringLiteral("RIFBANCA");
        SBlockRdAdoTB(lockConnection_, DatBanche, savedStatement_, lockFlag_, position, bookmark_);
    }
    WorkWindow::Form_Unload();
}
