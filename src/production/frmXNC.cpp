/*
 * Shows one year's register of non-conformities (table tbXNC plus two year digits) as a list, a
 * card and a notes page, and lets the user edit a row while its lock is held. SettaFormNC prepares
 * the window for the caller's context, opens the query on DatNC and runs the window modally. DatNC
 * feeds the grid and the boxes directly, while showRow carries the combos and the notes over by
 * hand. lockFlag_ ties the rest together: OnOff takes and releases the lock, and the edit
 * handlers, the row moves and leave all test it.
 */
#include "production/frmXNC.h"

#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/NotAvailable.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Key of the window's entry in Finestre: SettaFormNC adds and removes the entry, and the
// destructor uses the same key.
const QString registerKey = QStringLiteral("Tremilacento");

// The static inside the function is built on first use and shared by setModalRunner, which fills
// it, and showModal, which reads it. While it is empty, showModal runs the dialog normally.
std::function<void(frmXNC &)> &xncRunner()
{
    static std::function<void(frmXNC &)> r;
    return r;
}

bool xncOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
}

// The list's columns: field, caption, width in twips.
struct XncColumn {
    const char *field, *caption;
    int width;
};
// The captions hold accented letters and are read as UTF-8, while the field names are plain ASCII.
// A width of 900 twips is 900/1440, or 0.625 inch.
const XncColumn xncColumns[] = {
    {"NUMREG", "N° Reg.", 800},        {"DTAPERT", "Apertura", 900},    {"TIPONC", "Tipo", 1800},
    {"GRAVIT", "Gravità", 1200},       {"PRIORITA", "Priorità", 1200},  {"RIFCOMM", "Rif. Doc.", 900},
    {"RIFCOMMANNO", "Anno", 600},      {"NOMINATIVO", "Cliente", 2500}, {"CODCENTROC", "Centro", 700},
    {"CODICE_OPER", "Operatore", 800}, {"CODICE", "Articolo", 1500},    {"DESCRIZION", "Descrizione", 2500}};

// The caption of a card's field, named after the field's control ("Label" + its name).
QLabel *xncCaption(const QString &text, const QString &control)
{
    // Made without a parent: adding it to the card's layout gives it to the card, which then owns
    // it.
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("Label") + control);
    return label;
}

// A combo showing a text field of the row: the entry of the row's text, added when missing.
void showText(QComboBox *combo, const QString &text)
{
    // Showing a row must not look like a change to anything connected to the combo, so its signals
    // are held until the function ends.
    const QSignalBlocker quiet(combo);
    int index = combo->findText(text.trimmed());
    // findText compares exactly, including case. A row text " Alta " is trimmed to "Alta"; if the
    // list lacks it, it is appended and its index is count - 1. The entry then stays in the list
    // for later rows.
    if (index < 0 && !text.trimmed().isEmpty()) {
        combo->addItem(text.trimmed());
        index = combo->count() - 1;
    }
    // An empty text that matches no entry leaves the index at -1, which clears the selection
    // instead of keeping the previous row's.
    combo->setCurrentIndex(index);
}

} // namespace

frmXNC::frmXNC(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmXNC"));
    setWindowTitle(QString::fromUtf8("Non Conformità e Reclami"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    // Tool positions are used as indexes elsewhere, hidden tools included: 0 "Nuovo", 1
    // "Cancella", 2 "Modifica", 5 "Anno", 8 "Avviso E-mail".
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Nuovo"));
    band.addTool(QStringLiteral("Cancella"));
    band.addTool(QStringLiteral("Modifica"));
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    band.addTool(QStringLiteral("Anno"), ui::ComboBoxTool);
    band.addTool(QStringLiteral("Su"));
    band.addTool(QString::fromUtf8("Giù"));
    band.addTool(QStringLiteral("Avviso E-mail")).setVisible(false);
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) { toolClick(t); });
    outer->addWidget(ActiveBar21);

    DatNC = new ui::DataControl(this);
    DatNC->setObjectName(QStringLiteral("DatNC"));
    DatNC->hide();
    for (auto [control, name] : {std::pair{&DatRep, "DatRep"}, std::pair{&DatOp, "DatOp"},
                                 std::pair{&DatTipo, "DatTipo"}, std::pair{&DatCausa, "DatCausa"}}) {
        *control = new ui::DataControl(this);
        (*control)->setObjectName(QString::fromLatin1(name));
        (*control)->hide();
    }

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    outer->addWidget(SSTab1);
    GridNC = new ui::DataGrid;
    GridNC->setObjectName(QStringLiteral("GridNC"));
    for (const XncColumn &c : xncColumns)
        GridNC->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption)).setWidth(c.width);
    GridNC->setAllowUpdate(false);
    // the list keeps its columns when the register is bound
    GridNC->setHoldLayout(true);
    SSTab1->addTab(GridNC, QStringLiteral("Elenco"));

    auto *card = new QWidget;
    auto *g = new QGridLayout(card);
    int r = 0;
    // Adds a box bound to a field of DatNC, with its caption, on the grid row r holds at the time
    // of the call. Each logical column takes two grid columns: column 1 puts the caption in 2 and
    // the box in 3. The box is also filed in boxes_ by field name, which is how OnOff reaches it.
    const auto addBox = [&](const char *field, const char *caption, const QString &mask, int column) {
        auto *b = new ui::MaskEdBox(card);
        b->setObjectName(QStringLiteral("Mask") + QString::fromLatin1(field));
        if (!mask.isEmpty())
            b->setMask(mask);
        b->setDataSource(DatNC);
        b->setDataField(QString::fromLatin1(field));
        boxes_.insert(QString::fromLatin1(field), b);
        g->addWidget(xncCaption(QString::fromUtf8(caption), b->objectName()), r, column * 2);
        g->addWidget(b, r, column * 2 + 1);
        return b;
    };
    addBox("NUMREG", "N° Registrazione", QString(), 0)->setReadOnly(true);
    addBox("DTAPERT", "Data Apertura", QStringLiteral("##-##-##"), 1);
    ++r;
    addBox("TIPONC", "Tipo Non Conformità", QString(), 0);
    g->addWidget(xncCaption(QStringLiteral("Trattamento"), QStringLiteral("Combo1")), r, 2);
    Combo1 = new QComboBox(card);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    g->addWidget(Combo1, r, 3);
    ++r;
    g->addWidget(xncCaption(QString::fromUtf8("Gravità"), QStringLiteral("Combo2")), r, 0);
    Combo2 = new QComboBox(card);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    g->addWidget(Combo2, r, 1);
    g->addWidget(xncCaption(QString::fromUtf8("Priorità"), QStringLiteral("Combo3")), r, 2);
    Combo3 = new QComboBox(card);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    g->addWidget(Combo3, r, 3);
    ++r;
    addBox("RIFCOMM", "Rif. Documento", QString(), 0);
    g->addWidget(xncCaption(QStringLiteral("Anno"), QStringLiteral("Combo7")), r, 2);
    Combo7 = new QComboBox(card);
    Combo7->setObjectName(QStringLiteral("Combo7"));
    g->addWidget(Combo7, r, 3);
    ++r;
    addBox("CODICE_CF", "Cliente", QString(), 0);
    addBox("NOMINATIVO", "Nominativo", QString(), 1);
    ++r;
    addBox("CODCENTROC", "Centro di Lavoro", QString(), 0);
    addBox("CODICE_OPER", "Operatore", QString(), 1);
    ++r;
    addBox("CODICE", "Articolo", QString(), 0);
    addBox("DESCRIZION", "Descrizione", QString(), 1);
    ++r;
    auto *buttons = new QHBoxLayout;
    for (auto [button, name] : {std::pair{&Command1, "Command1"}, std::pair{&Command3, "Command3"},
                                std::pair{&Command6, "Command6"}, std::pair{&Command8, "Command8"}}) {
        *button = new QPushButton(QStringLiteral("..."), card);
        (*button)->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(*button);
    }
    g->addLayout(buttons, r, 0, 1, 4);
    // the customer, work-centre, operator and article look-ups of the card are not built yet
    buttonsNotAvailable({Command1, Command3, Command6, Command8});
    SSTab1->addTab(card, QStringLiteral("Scheda"));
    TextNote = new QPlainTextEdit;
    TextNote->setObjectName(QStringLiteral("TextNote"));
    SSTab1->addTab(TextNote, QStringLiteral("Note"));

    GridNC->setDataSource(DatNC);
    // The combos and the notes are not bound to DatNC as the boxes are, so each move has to
    // refresh them here.
    connect(DatNC, &ui::DataControl::MoveComplete, this, [this] { showRow(); });
    // activated fires when the user picks an entry, not when showText sets the index. The row is
    // written only while lockFlag_ says it is locked, and the two handlers below keep the same
    // rule.
    connect(Combo2, &QComboBox::activated, this, [this] {
        if (xncOnRow(rows()) && lockFlag_ != 0)
            rows()->fields()[QStringLiteral("GRAVIT")].setValue(Combo2->currentText());
    });
    connect(Combo3, &QComboBox::activated, this, [this] {
        if (xncOnRow(rows()) && lockFlag_ != 0)
            rows()->fields()[QStringLiteral("PRIORITA")].setValue(Combo3->currentText());
    });
    connect(Combo7, &QComboBox::activated, this, [this] {
        if (xncOnRow(rows()) && lockFlag_ != 0)
            rows()->fields()[QStringLiteral("RIFCOMMANNO")].setValue(Combo7->currentText().toInt());
    });
    // textChanged also fires when the program sets the text. The focus test here and the signal
    // blocker in showRow keep the loading of a row from being written back as an edit.
    connect(TextNote, &QPlainTextEdit::textChanged, this, [this] {
        if (xncOnRow(rows()) && lockFlag_ != 0 && TextNote->hasFocus())
            rows()->fields()[QStringLiteral("NOTE")].setValue(TextNote->toPlainText());
    });
}

// The entry is removed only if it still points to this window, so another window registered under
// the same key keeps its place.
frmXNC::~frmXNC()
{
    if (GWindows().Finestre.item(registerKey) == this)
        GWindows().Finestre.remove(registerKey);
}

ui::Tool &frmXNC::tool(int index)
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(index);
}

db::RecordsetPtr frmXNC::rows() const
{
    return DatNC->Recordset();
}

// Copies the current row into the controls DatNC does not feed. Without a row they are all
// emptied, so nothing of the previous row stays visible.
void frmXNC::showRow()
{
    const db::RecordsetPtr rs = rows();
    const bool on = xncOnRow(rs);
    showText(Combo2, on ? rs->value(QStringLiteral("GRAVIT")).toString() : QString());
    showText(Combo3, on ? rs->value(QStringLiteral("PRIORITA")).toString() : QString());
    showText(Combo7, on ? rs->value(QStringLiteral("RIFCOMMANNO")).toString() : QString());
    const QSignalBlocker quiet(TextNote);
    TextNote->setPlainText(on ? rs->value(QStringLiteral("NOTE")).toString() : QString());
}

// Switches between reading and editing and answers false when the switch fails; the controls then
// keep their state. Starting to edit needs a current row and its lock, and stopping needs the lock
// released. When the lock already matches the request, no lock call is made and just the controls
// are set, which is how SettaFormNC uses it on a new window.
bool frmXNC::OnOff(bool editable)
{
    const db::RecordsetPtr rs = rows();
    if (editable && lockFlag_ == 0) {
        // The lock is identified by NUMREG, and lockFlag_ goes to the lock and unlock calls, the
        // only places here that can change it.
        if (!xncOnRow(rs) || BlockDBAdo(BlockWrite, rs, QStringLiteral("NUMREG"), lockFlag_) != 0)
            return false;
    } else if (!editable && lockFlag_ != 0) {
        // Moves the focus off the field being edited and lets pending events run before the lock
        // is given up, so that anything written on losing the focus is written while the row is
        // still locked.
        if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
            ActiveBar21->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (SBlockDBAdo(rs, 0, lockFlag_) != 0)
            return false;
    }
    // NUMREG stays read-only even while editing, because the lock and the one-row queries find the
    // row by it.
    for (ui::MaskEdBox *b : boxes_)
        b->setReadOnly(!editable || b == box(QStringLiteral("NUMREG")));
    for (QWidget *w : {static_cast<QWidget *>(Combo1), static_cast<QWidget *>(Combo2), static_cast<QWidget *>(Combo3),
                       static_cast<QWidget *>(Combo7)})
        w->setEnabled(editable);
    TextNote->setReadOnly(!editable);
    tool(2).setChecked(editable);
    // The list is disabled while editing so that the user cannot move to another row while the
    // lock belongs to this one. "Su" and "Giù" test lockFlag_ for the same reason.
    GridNC->setEnabled(!editable);
    showRow();
    return true;
}

void frmXNC::toolClick(ui::Tool *t)
{
    const QString name = t->Name();
    const db::RecordsetPtr rs = rows();
    if (name == QLatin1String("Modifica")) {
        // Works as a toggle: no lock means start editing, a held lock means stop.
        OnOff(lockFlag_ == 0);
    } else if (name == QLatin1String("Uscita")) {
        leave();
    } else if (name == QLatin1String("Su")) {
        if (xncOnRow(rs) && lockFlag_ == 0 && rs->AbsolutePosition() > 1)
            rs->MovePrevious();
    } else if (name == QString::fromUtf8("Giù")) {
        if (xncOnRow(rs) && lockFlag_ == 0 && rs->AbsolutePosition() < rs->RecordCount())
            rs->MoveNext();
    } else if (name == QLatin1String("Avviso E-mail")) {
        // the registering window mails the alert to its address once the register closes
        AlertEmail = t->Checked() ? QString() : hostAlertEmail;
        t->setChecked(!AlertEmail.isEmpty());
    } else if (t->ControlType() == ui::ButtonTool) {
        // the new row, the deletion and the print of the register are not built yet
        answerNotAvailable();
    }
}

// The way out shared by "Uscita", Escape and the close button. If the lock cannot be released the
// window stays open; otherwise hiding it also ends the exec loop in showModal.
void frmXNC::leave()
{
    if (lockFlag_ != 0 && !OnOff(false))
        return;
    hide();
}

void frmXNC::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps Qt from closing the window by itself; leave decides, and can keep
    // it open while the row is locked.
    event->ignore();
    leave();
}

void frmXNC::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the dialog on Escape and skip the release of the lock, so the key is
    // caught before the base class sees it.
    if (event->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmXNC::setModalRunner(std::function<void(frmXNC &)> runner)
{
    xncRunner() = std::move(runner);
}

void frmXNC::showModal()
{
    // With a runner set, the window is shown, handed to it and hidden when it returns, and no
    // modal loop is started here.
    if (const auto &r = xncRunner()) {
        show();
        r(*this);
        hide();
        return;
    }
    exec();
}

// context chooses what is shown and also carries the answer back. 0 reads the whole year, 1 starts
// from the lists and row of host, and higher values read the row numReg. 5 and 10 also take the
// alert address from host and hide the card and the notes. The call returns after the window has
// been hidden.
void SettaFormNC(short &context, frmXNC &w, const QString &yearText, QWidget *host, const QVariant &numReg)
{
    // The last two digits name the table and the title: "2024" gives "24" and so tbXNC24.
    const QString yy = yearText.right(2);
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        GWindows().Finestre.add(registerKey, &w);
        w.setProperty("Tag", QString::fromUtf8("Non Conformità e Reclami"));
        w.setWindowTitle(DizionMsg(1604) + QStringLiteral("  '") + yy);
        if (context > 2) {
            ui::Tool &years = w.tool(5);
            if (years.CBListCount() == 0 || years.CBList(0) != yearText)
                years.CBAddItem(yearText);
            years.setText(yearText);
        }
        if ((context == 5 || context == 10) && host) {
            // A host without this property gives an empty text, and the alert tool stays hidden.
            w.hostAlertEmail = host->property("AlertEmail").toString();
            w.tool(8).setVisible(!w.hostAlertEmail.isEmpty());
        }
        // the window has no list entries of its own: the vocabulary fills them in every language
        DizionCmbBx(20, 1, w.Combo2, -1);
        DizionCmbBx(25, 1, w.Combo3, -1);
        DizionCmbBx(30, 1, w.Combo1, -1);
        QString condition;
        QVariantList values;
        QString articoli = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        QString produz = GCompanyFolder().PathDitta + QStringLiteral("PRODUZ.mdf");
        ConnectionPtr centres, workers, kinds, causes, connection;
        db::RecordsetPtr opened;
        if (context == 1) {
            // the registering window's own lists and row
            for (auto [own, name] :
                 {std::pair{w.DatRep, "DatRep"}, std::pair{w.DatOp, "DatOp"}, std::pair{w.DatTipo, "DatTipo"},
                  std::pair{w.DatCausa, "DatCausa"}, std::pair{w.DatNC, "DatNC"}})
                if (const auto *theirs = host ? host->findChild<ui::DataControl *>(QString::fromLatin1(name)) : nullptr)
                    own->setRecordset(theirs->Recordset());
            if (const db::RecordsetPtr row = w.DatNC->Recordset(); xncOnRow(row)) {
                condition = QStringLiteral(" WHERE NUMREG = ?");
                values = {row->value(QStringLiteral("NUMREG"))};
            }
        } else {
            // The centres and operators are opened without rows, the kinds and causes in full. A
            // failure leaves the block before the window is shown.
            if (ApriDBAdo(&w, w.DatRep, articoli, QStringLiteral("SELECT TOP(0) CODICE FROM tbCC"), centres, opened) !=
                    0 ||
                ApriDBAdo(&w, w.DatOp, articoli, QStringLiteral("SELECT TOP(0) CODICE FROM tbOperat"), workers,
                          opened) != 0 ||
                ApriDBAdo(&w, w.DatTipo, produz,
                          QStringLiteral("SELECT CODICE, DESCRIZIONE FROM tbXTipo ORDER BY CODICE"), kinds,
                          opened) != 0 ||
                ApriDBAdo(&w, w.DatCausa, produz,
                          QStringLiteral("SELECT CODICE, DESCRIZIONE FROM tbXCause ORDER BY CODICE"), causes,
                          opened) != 0)
                return;
        }
        if (context > 1) {
            condition = QStringLiteral(" WHERE NUMREG = ?");
            values = {numReg};
        }
        w.StrAdo0 = QStringLiteral("*");
        // With yearText "2024", context 0 and Accesso set, this gives "SELECT TOP(26) * FROM
        // tbXNC24 ORDER BY NUMREG DESC", the 26 highest numbers. Context 3 gives "SELECT * FROM
        // tbXNC24 WHERE NUMREG = ? ORDER BY NUMREG DESC", with numReg bound.
        w.SqlFAD0 = QStringLiteral("SELECT ") +
                    ((context == 0 || context == 2) && GOptions().Accesso ? QStringLiteral("TOP(26) ") : QString()) +
                    w.StrAdo0 + QStringLiteral(" FROM tbXNC") + yy + condition +
                    QStringLiteral(" ORDER BY NUMREG DESC");
        w.SqlFAD0Values = values;
        if (ApriDBAdo(&w, w.DatNC, produz, w.SqlFAD0, connection, opened, values) != 0)
            return;
        w.DatNC->setConnectionString(w.DatNC->Recordset()->ActiveConnectionString());
        w.GridNC->ReBind();
        // Opened for a given row, the window offers no "Nuovo", "Cancella" or "Anno".
        if (context > 0)
            for (int hidden : {0, 1, 5})
                w.tool(hidden).setVisible(false);
        if (context == 5 || context == 10) {
            for (int tab : {1, 2})
                w.SSTab1->setTabVisible(tab, false);
            for (QPushButton *b : {w.Command1, w.Command3, w.Command6, w.Command8})
                b->hide();
        }
        // Has to follow the query, since OnOff ends by showing the current row of DatNC.
        w.OnOff(false);
        if (context == 2)
            w.DatNC->setEnabled(false);
        // the years of the jobs up to the register's
        ELabAnnTbs(QStringLiteral("COMMESSE"), QStringLiteral("SubString(Name, 1, 6) = 'tbComm'"));
        w.Combo7->clear();
        // Compares the last two digits as text: for the register of "24", 2023 is kept ("23") and
        // 2025 is left out ("25").
        for (const QString &year : GSession().ElencoAnniTb)
            if (!year.isEmpty() && year.right(2) <= yy)
                w.Combo7->addItem(year);
        DizionForm(0, w.objectName(), &w);
        w.SSTab1->setCurrentIndex(context > 2 ? 1 : 0);
        ui::setMousePointerDefault();
        w.showModal();
        // 100 tells the caller that the alert is to go out: in every case for context 5, for
        // context 10 only if an address is set when the window closes.
        if (context == 5 || (context == 10 && !w.AlertEmail.isEmpty()))
            context = 100;
    });
    // The early returns of the block above come through here too, so the pointer and the entry in
    // Finestre are restored even when the window was never shown.
    ui::setMousePointerDefault();
    GWindows().Finestre.remove(registerKey);
}
