/*
 * Drives the list and detail tabs on one recordset, DatClas: the grid and the three text boxes are
 * bound to it, while the three combo boxes are carried over by hand. The base class calls
 * detailEntered and listShown as the tabs change; the first fills the combos through showKinds,
 * and Combo123 later puts a chosen entry back into the record. Combo123 writes while lock_ is
 * held, so the record has to be locked before a choice counts. Deletion works from the list, looks
 * for causals using the classification, then requeries that same recordset.
 */
#include "treasury/frmClasTes.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ListPrint.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Title of the message boxes this window shows.
const QString zavro = QStringLiteral("Zavro");

// The tests run in this order because Bof and Eof may be asked of an open recordset only. An empty
// recordset has both set, so it fails here too, and callers can read fields without further
// checks.
bool onRecord(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Bof() && !rs->Eof();
}

} // namespace

frmClasTes::frmClasTes(QWidget *parent)
    : TreasuryCodesWindow(QStringLiteral("frmClasTes"), QStringLiteral("Classificazioni"), QStringLiteral("tbTClas"),
                          QStringLiteral("CLASSIF"), 20, parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("Crea"), QStringLiteral("Cancella"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    DatClas = addDataControl(QStringLiteral("DatClas"));
    GridClas = addGrid(QStringLiteral("GridClas"), DatClas,
                       {{QStringLiteral("NUMERO"), QStringLiteral("Cod.")},
                        {QStringLiteral("CLASSIF"), QStringLiteral("Classificazione")},
                        {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    setPage(SSTab1, 1);
    MaskEdBox1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"), QStringLiteral("Codice"));
    MaskEdBox1->setReadOnly(true);
    MaskEdBox1->setDataSource(DatClas);
    MaskEdBox1->setDataField(QStringLiteral("NUMERO"));
    MaskEdBox2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"), QStringLiteral("Descrizione"));
    // The mask leaves 20 character places, shifted to upper case by the leading sign;
    // MaskEdBox2_Validate compares in upper case as well.
    MaskEdBox2->setMask(QStringLiteral(">") + QString(20, u'&'));
    MaskEdBox2->setDataSource(DatClas);
    MaskEdBox2->setDataField(QStringLiteral("CLASSIF"));
    MaskEdBox3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"), QStringLiteral("Note"));
    MaskEdBox3->setMaxLength(30);
    MaskEdBox3->setDataSource(DatClas);
    MaskEdBox3->setDataField(QStringLiteral("NOTE"));
    auto *frame = addControl<QGroupBox>(QStringLiteral("Frame1"));
    frame->setTitle(QStringLiteral(" Dettaglio Classificazioni "));
    auto *frameLayout = new QVBoxLayout(frame);
    Combo1 = new QComboBox(frame);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The order of the entries is the data: the field holds the position + 1, so "Tassi in C/C" is
    // 1 and "Tassi su Portaf." is 2. Inserting or moving an entry, here or in the two lists below,
    // would give records already stored another meaning.
    Combo1->addItems({QStringLiteral("Tassi in C/C"), QStringLiteral("Tassi su Portaf.")});
    Combo2 = new QComboBox(frame);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->addItems(
        {QStringLiteral("Assegni Piazza"), QStringLiteral("Assegni Fuori P."), QStringLiteral("Valuta R.B.")});
    Combo3 = new QComboBox(frame);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->addItems({QStringLiteral("Fine anno"), QStringLiteral("Trimestr."), QStringLiteral("Min. Trim."),
                      QStringLiteral("Mensile"), QStringLiteral("Invio Estr.C/C"), QStringLiteral("Bolli per C/C"),
                      QStringLiteral("Bolli annuali"), QStringLiteral("R.B."), QStringLiteral("R.B. respinta"),
                      QStringLiteral("Operazione"), QStringLiteral("Operaz. Portaf."), QStringLiteral("Bonifico"),
                      QStringLiteral("Bonifico telem."), QStringLiteral("Carnet assegni"),
                      QStringLiteral("Assicurazione"), QStringLiteral("Sw banking")});
    // Unlike the text boxes, these lists have no data source; they start with nothing selected
    // until showKinds reads a record.
    for (auto [combo, label] :
         {std::pair{Combo1, "Tasso"}, std::pair{Combo2, "Valute"}, std::pair{Combo3, "Spese-Costi"}}) {
        auto *caption = new QLabel(QString::fromUtf8(label), frame);
        caption->setObjectName(QStringLiteral("Label") + combo->objectName());
        caption->setBuddy(combo);
        frameLayout->addWidget(caption);
        frameLayout->addWidget(combo);
        combo->setCurrentIndex(-1);
        // The lambda captures this plain pointer because a structured binding cannot be captured
        // before C++20.
        QComboBox *c = combo;
        // Qt emits activated for a choice by the user, not for setCurrentIndex, so showing a
        // record does not write to it.
        connect(c, &QComboBox::activated, this, [this, c](int) { Combo123(c); });
    }
    setPage(nullptr, 0);

    setUpList(DatClas, MaskEdBox2);
    for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox3})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { VrfSSTab0(2, *SSTab1, box); });
    connect(MaskEdBox2, &ui::MaskEdBox::Validate, this, &frmClasTes::MaskEdBox2_Validate);
}

void frmClasTes::setToolPictures()
{
    IconList icons{QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete")};
    ActBarIco(ActiveBar21, QString(), icons, 1);
    icons = {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBar21, QString(), icons, 0);
}

// Any list other than the first two falls through to CALCSPE, so a fourth list needs its own case
// or it would share the field of Combo3.
QString frmClasTes::fieldOf(const QComboBox *combo) const
{
    if (combo == Combo1)
        return QStringLiteral("CALCTAS");
    if (combo == Combo2)
        return QStringLiteral("CALCVAL");
    return QStringLiteral("CALCSPE");
}

// Turns the stored numbers back into selections, the reverse of Combo123. A stored 3 selects index
// 2 in Combo3, "Min. Trim.", but leaves Combo1 blank, as that has two entries. Null reads as 0 and
// is blank as well.
void frmClasTes::showKinds()
{
    const db::RecordsetPtr rs = DatClas->Recordset();
    for (QComboBox *combo : {Combo1, Combo2, Combo3}) {
        const QSignalBlocker quiet(combo);
        // Cleared before the record is looked at, so a kind of the previous record cannot stay on
        // view when the new one has none.
        combo->setCurrentIndex(-1);
        if (!onRecord(rs))
            continue;
        const int value = rs->value(fieldOf(combo)).toInt();
        if (value > 0 && value <= combo->count())
            combo->setCurrentIndex(value - 1);
    }
}

// Creating and deleting are list actions and stay off while a record is open in the detail;
// listShown must turn on again whatever is turned off here.
void frmClasTes::detailEntered()
{
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    band.Tools(QStringLiteral("Crea")).setEnabled(false);
    band.Tools(QStringLiteral("Cancella")).setEnabled(false);
    showKinds();
}

void frmClasTes::listShown()
{
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    band.Tools(QStringLiteral("Crea")).setEnabled(true);
    band.Tools(QStringLiteral("Cancella")).setEnabled(true);
}

// Choosing "Valuta R.B.", index 2, puts 3 into CALCVAL. Without the lock, a current record or a
// selection, nothing is written.
void frmClasTes::Combo123(QComboBox *combo)
{
    atRoutineBoundary(QStringLiteral("Sect. Combo123()"), [&] {
        const db::RecordsetPtr rs = DatClas->Recordset();
        if (!lock_.held() || !onRecord(rs) || combo->currentIndex() < 0)
            return;
        const QString field = fieldOf(combo);
        const int value = combo->currentIndex() + 1;
        // Setting a field marks the record as changed, so an equal value is skipped.
        if (rs->value(field).isNull() || rs->value(field).toInt() != value)
            rs->fields().Item(field).setValue(value);
    });
}

// Looks in the table itself, with both sides trimmed and in upper case, so "Interessi " meets
// "INTERESSI". The record's own NUMERO is excluded, otherwise retyping its present description
// would be refused. An untouched box skips the query.
void frmClasTes::MaskEdBox2_Validate(bool &cancel)
{
    atRoutineBoundary(QStringLiteral("Sect. MaskEdBox2_Validate()"), [&] {
        const db::RecordsetPtr rs = DatClas->Recordset();
        if (!MaskEdBox2->DataChanged() || !onRecord(rs))
            return;
        const QString typed = MaskEdBox2->ClipText().trimmed().toUpper();
        const db::QueryResult other =
            db::pooledSession(DatClas->ConnectionString())
                ->execute(QStringLiteral("SELECT NUMERO FROM tbTClas WHERE UPPER(RTRIM(CLASSIF)) = ? AND NUMERO <> ?"),
                          {typed, rs->value(QStringLiteral("NUMERO"))});
        if (other.rowCount == 0)
            return;
        ui::MsgBox(DizionMsg(159), ui::vbInformation, zavro);
        // Reaches the box through the reference parameter, so the signal must stay directly
        // connected.
        cancel = true;
    });
}

void frmClasTes::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Crea"))
        Crea();
    else if (name == QLatin1String("Cancella"))
        CancClasTes();
    else if (name == QLatin1String("Stampa"))
        printListOrWindow(this, SSTab1, QStringLiteral("ClasTes.rpt"));
    else
        WorkWindow::onToolClick(tool);
}

// Each condition that fails ends the deletion with the list unchanged: no current record, a causal
// using the classification, the user's refusal, or a failed delete.
void frmClasTes::CancClasTes()
{
    const db::RecordsetPtr list = DatClas->Recordset();
    if (!onRecord(list) || DatClas->Tag().toInt() == 0) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavro);
        return;
    }
    // Declared outside the routine boundary so that the last line can close the connection
    // whichever way the lambda ends.
    ConnectionPtr used;
    atRoutineBoundary(QStringLiteral("Sect. CancClasTes()"), [&] {
        const QVariant number = list->value(QStringLiteral("NUMERO"));
        // a classification that a causal allows stays
        QString file = GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf");
        db::RecordsetPtr allowed;
        // One row is enough to prove use, hence TOP(1). A failed open also stops here, since
        // without an answer the record must not be deleted.
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT TOP(1) SQZ FROM tbTCauss WHERE NUMCLAS = ?"), used,
                      allowed, {number}) != 0)
            return;
        const bool inUse = !allowed->Eof();
        allowed->Close();
        // Closed before the message boxes, so the connection is not held while the user thinks.
        closeIfOpen(used);
        if (inUse) {
            ui::MsgBox(DizionMsg(47), ui::vbInformation, zavro);
            return;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavro) != ui::vbYes)
            return;
        if (BlockDBAdo(BlockDelete, list, QString(), lock_.flag()) != 0)
            return;
        list->Requery();
        // After the requery a bookmark taken on the old rows no longer identifies a record, so the
        // lock has to drop it.
        lock_.forgetBookmark();
        // MoveLast needs at least one row, and deleting the last classification leaves none. With
        // FastExe set the move is skipped.
        if (list->RecordCount() > 0 && !GOptions().FastExe)
            list->MoveLast();
    });
    ui::setMousePointerDefault();
    closeIfOpen(used);
}
