/*
 * Shows the card of one product bill and lets its fields, material and prices be edited. The
 * constructor binds the boxes to fields of a hidden data control that has no rows yet;
 * SettaFormDist supplies them. That routine prepares the boxes, locks the bill where needed, loads
 * the materials, picks the recordset to edit and shows the window modally. It then saves, unlocks
 * and detaches, and hands over the first error met only at the end. Every way out of the window
 * passes through leave(), which hides it.
 */
#include "production/frmDist.h"

#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Shared by all windows of this class; while it is empty, showModal uses exec().
std::function<void(frmDist &)> &distRunner()
{
    static std::function<void(frmDist &)> r;
    return r;
}

// The tests go from pointer to state to position because a closed ADO recordset raises an error
// when asked for Eof or Bof.
bool distOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
}

} // namespace

frmDist::frmDist(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDist"));
    setWindowTitle(QStringLiteral("Scheda prodotto"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Stampa"))
            askAndPrintWindowImage(this);
        else if (t->Name() == QLatin1String("Uscita"))
            leave();
    });
    outer->addWidget(ActiveBar31);
    DatDist = new ui::DataControl(this);
    DatDist->setObjectName(QStringLiteral("DatDist"));
    DatDist->hide();
    DatMat = new ui::DataControl(this);
    DatMat->setObjectName(QStringLiteral("DatMat"));
    DatMat->hide();
    auto *g = new QGridLayout;
    outer->addLayout(g);
    // Binds by field name only, so the same boxes serve whichever recordset DatDist is given
    // later.
    const auto box = [&](QWidget *parentWidget, const char *name, const char *field) {
        auto *b = new ui::MaskEdBox(parentWidget);
        b->setObjectName(QString::fromLatin1(name));
        b->setDataSource(DatDist);
        b->setDataField(QString::fromLatin1(field));
        return b;
    };
    // The object names must start with "Label": SettaFormDist uses that prefix to leave these
    // widgets out when it enables or disables the rest.
    const auto label = [&](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    MaskCodice = box(this, "MaskCodice", "CODICE");
    MaskDescrizion = box(this, "MaskDescrizion", "DESCRIZION");
    MaskCodice->setReadOnly(true);
    g->addWidget(label("Label1", "Codice"), 0, 0);
    g->addWidget(MaskCodice, 0, 1);
    g->addWidget(label("Label2", "Descrizione"), 1, 0);
    g->addWidget(MaskDescrizion, 1, 1);
    g->addWidget(label("Label3", "Materiale"), 2, 0);
    ComboMat = new QComboBox(this);
    ComboMat->setObjectName(QStringLiteral("ComboMat"));
    g->addWidget(ComboMat, 2, 1);
    g->addWidget(label("Label4", "Costo fisso"), 3, 0);
    MaskEdBox13 = box(this, "MaskEdBox13", "COSTFISS");
    g->addWidget(MaskEdBox13, 3, 1);
    g->addWidget(label("Label5", "Prezzo di vendita"), 4, 0);
    MaskEdBox2 = box(this, "MaskEdBox2", "PREZZ_VEN1");
    g->addWidget(MaskEdBox2, 4, 1);
    Frame1 = new QGroupBox(QStringLiteral(" Costi "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *f = new QGridLayout(Frame1);
    MaskEdBox7 = box(Frame1, "MaskEdBox7", "COST_MAT");
    MaskEdBox8 = box(Frame1, "MaskEdBox8", "COST_LAV");
    MaskEdBox11 = box(Frame1, "MaskEdBox11", "TOTORE");
    f->addWidget(label("Label6", "Materiali"), 0, 0);
    f->addWidget(MaskEdBox7, 0, 1);
    f->addWidget(label("Label7", "Lavorazioni"), 1, 0);
    f->addWidget(MaskEdBox8, 1, 1);
    f->addWidget(label("Label8", "Ore"), 2, 0);
    f->addWidget(MaskEdBox11, 2, 1);
    outer->addWidget(Frame1);
    // the worked-out costs are shown, never typed
    for (ui::MaskEdBox *worked : {MaskEdBox7, MaskEdBox8, MaskEdBox11})
        worked->setReadOnly(true);
    // `activated` fires only when the user chooses, so filling the list or selecting the row's
    // material from code doesn't write to the row. The item data holds the material's CODICE, and
    // that is what goes into CODICE_MAT.
    connect(ComboMat, &QComboBox::activated, this, [this](int index) {
        const db::RecordsetPtr rs = DatDist->Recordset();
        if (distOnRow(rs) && index >= 0)
            (*rs)[QStringLiteral("CODICE_MAT")].setValue(ComboMat->itemData(index));
    });
}

// Moving the focus to the bar makes the box being edited lose it, and processEvents lets the
// resulting events run while the window is still up. Hiding the dialog is also what ends exec().
void frmDist::leave()
{
    if (auto *b = qobject_cast<ui::MaskEdBox *>(QApplication::focusWidget()); b && isAncestorOf(b))
        ActiveBar31->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    hide();
}

void frmDist::closeEvent(QCloseEvent *event)
{
    // The close itself is refused and leave() hides the window instead, so the title bar's button
    // takes the same path as Esc and Uscita.
    event->ignore();
    leave();
}

void frmDist::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmDist::setModalRunner(std::function<void(frmDist &)> runner)
{
    distRunner() = std::move(runner);
}

void frmDist::showModal()
{
    // The runner receives a window that is already visible, and it is hidden again afterwards, as
    // it would be after exec().
    if (const auto &r = distRunner()) {
        show();
        r(*this);
        hide();
        return;
    }
    exec();
}

// `bill` must be on a row, otherwise message 4 is shown and nothing else happens. `lockText` and
// `lockFlag` belong to the caller and are passed to both the lock and the unlock call.
void SettaFormDist(frmDist &w, ConnectionPtr &connection, QString &lockText, short &lockFlag, const QVariant &position,
                   int mode, QTabWidget *tabs, ui::DataControl *bill, bool enabled)
{
    const db::RecordsetPtr bills = bill ? bill->Recordset() : db::RecordsetPtr();
    if (!distOnRow(bills)) {
        ui::MsgBox(DizionMsg(4), ui::vbInformation, zavroTitle);
        return;
    }
    // Errors are kept rather than shown at once, so the steps after the window still get their
    // turn.
    PendingError error;
    bool locked = false;
    db::RecordsetPtr afresh;
    try {
        w.setWindowTitle(DizionMsg(1378));
        QString pattern;
        for (ui::MaskEdBox *b : {w.MaskEdBox13, w.MaskEdBox7, w.MaskEdBox8, w.MaskEdBox11, w.MaskEdBox2})
            GestNumDecD(*b, pattern);
        // The search is recursive, so boxes inside Frame1 turn up too. The bar and its children
        // are skipped so that printing and leaving still work when `enabled` is false; Frame1 is
        // skipped because disabling it would disable its contents.
        for (QWidget *x : w.findChildren<QWidget *>()) {
            const QString name = x->objectName();
            if (name.startsWith(QLatin1String("Label")) || x == w.ActiveBar31 || w.ActiveBar31->isAncestorOf(x) ||
                x == w.Frame1 || x == w.MaskEdBox7 || x == w.MaskEdBox8 || x == w.MaskEdBox11)
                continue;
            x->setEnabled(enabled);
        }
        // The same number selects the row to lock and, in mode 1, the row to reopen.
        const QVariant number = bills->value(QStringLiteral("NUMERO"));
        // The lock is taken only when the caller passes a tab widget that stands on its first
        // page.
        if (tabs && tabs->currentIndex() == 0) {
            if (BlockRdAdoTB(connection, bill, lockText, QStringLiteral("SELECT * FROM tbDist WHERE NUMERO = ?"),
                             lockFlag, position, {number}) != 0)
                throw std::runtime_error("The bill is held by another workstation.");
            // Set only after the lock call has returned 0, so a refused lock is not released
            // further down.
            locked = true;
        }
        QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        ConnectionPtr materials;
        db::RecordsetPtr opened;
        if (ApriDBAdo(&w, w.DatMat, varie, QStringLiteral("SELECT * FROM tbMateriali ORDER BY XXX"), materials,
                      opened) != 0)
            throw std::runtime_error("The materials could not be read.");
        // The window may be used again, and without this the materials would be listed twice.
        w.ComboMat->clear();
        for (const db::RecordsetPtr list = w.DatMat->Recordset(); list && !list->Eof(); list->MoveNext())
            w.ComboMat->addItem(list->value(QStringLiteral("XXX")).toString().trimmed(),
                                list->value(QStringLiteral("CODICE")));
        // Mode 0 edits the caller's own recordset, while mode 1 opens a separate one on the same
        // row. Any other mode sets none here.
        if (mode == 0) {
            w.DatDist->setRecordset(bill->Recordset());
        } else if (mode == 1) {
            afresh = std::make_shared<db::Recordset>();
            afresh->Open(QStringLiteral("SELECT * FROM tbDist WHERE NUMERO = ?"),
                         bill->Recordset()->ActiveConnectionString(), db::adOpenKeyset, db::adLockOptimistic, {number});
            w.DatDist->setRecordset(afresh);
        }
        // findData gives -1 for a material not in the list, which leaves the combo blank and the
        // row's code unchanged.
        if (const db::RecordsetPtr shown = w.DatDist->Recordset(); distOnRow(shown))
            w.ComboMat->setCurrentIndex(w.ComboMat->findData(shown->value(QStringLiteral("CODICE_MAT"))));
        w.showModal();
    } catch (const std::exception &e) {
        error = PendingError::from(e);
    }
    try {
        // Only the separate recordset of mode 1 is saved here, and only with an edit pending. The
        // save comes before the unlock, so the bill is still held while it is written.
        if (afresh && distOnRow(afresh) && afresh->EditMode() != db::adEditNone)
            afresh->Update();
        if (locked) {
            QString by = QStringLiteral("NUMERO");
            SBlockRdAdoTB(connection, bill, lockText, lockFlag, by, position);
        }
    } catch (const std::exception &e) {
        // The first error wins; a later one is often just its consequence.
        if (!error.isSet())
            error = PendingError::from(e);
    }
    if (afresh)
        afresh->Close();
    // The window outlives this call, so it must not keep hold of the caller's recordset. With none
    // set, the material handler does nothing.
    w.DatDist->setRecordset(nullptr);
    MsgErrore0(error);
    w.hide();
}
