/*
 * Lets the user maintain the treasury causals: a list page, a detail page with the fields of one
 * causal, and on that page the classifications linked to it. The base window drives the change of
 * page and holds the lock; this class reacts by switching the toolbar, loading the classification
 * lines of the current causal and refreshing the "Disattiva" box. Edits of the flag and of the
 * classifications depend on that lock, while deleting a causal starts from the list and takes a
 * lock of its own. Database work that may fail runs inside `atRoutineBoundary`, so clean-up that
 * must happen regardless stands after it.
 */
#include "treasury/frmCausTes.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "lookup/SeekXXX.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ListPrint.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

namespace
{

const QString zavro = QStringLiteral("Zavro");
// The built-in causals: delivered with every company and never deleted.
constexpr int lastBuiltInCausal = 9;

// The order of the tests matters: the pointer and the open state come first, because Bof and Eof
// have a meaning only on an open recordset. Use it before reading a field of the current row.
bool onRecord(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Bof() && !rs->Eof();
}

} // namespace

// Builds the controls in page order. Those created between `setPage(SSTab1, 1)` and
// `setPage(nullptr, 0)` form the detail page, so a new detail field belongs between these calls.
frmCausTes::frmCausTes(QWidget *parent)
    : TreasuryCodesWindow(QStringLiteral("frmCausTes"), QStringLiteral("Causali Tesoreria"), QStringLiteral("tbTCaus"),
                          QStringLiteral("CAUSALE"), 30, parent)
{
    ActiveBar21 =
        addToolbar(QStringLiteral("ActiveBar21"),
                   {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Stampa"),
                    QStringLiteral("Uscita"), QStringLiteral("Classificazioni"), QStringLiteral("Cancella riga")});
    ActiveBar21->Bands(QStringLiteral("Principale"))
        .Tools(QStringLiteral("Cancella riga"))
        .setCaption(QStringLiteral("Cancella Classif."));
    DatCaus = addDataControl(QStringLiteral("DatCaus"));
    GridCaus = addGrid(
        QStringLiteral("GridCaus"), DatCaus,
        {{QStringLiteral("NUMERO"), QStringLiteral("Cod.")}, {QStringLiteral("CAUSALE"), QStringLiteral("Causale")}});
    setPage(SSTab1, 1);
    MaskEdBox1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"), QStringLiteral("Codice"));
    // The number links a causal to its rows in tbTCauss and to the accounting causals that name
    // it, so the user can see it but not edit it.
    MaskEdBox1->setReadOnly(true);
    MaskEdBox1->setDataSource(DatCaus);
    MaskEdBox1->setDataField(QStringLiteral("NUMERO"));
    MaskEdBox2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"), QStringLiteral("Descrizione"));
    // The ">" turns what is typed into capitals and each "&" stands for one character, thirty in
    // all.
    MaskEdBox2->setMask(QStringLiteral(">") + QString(30, u'&'));
    MaskEdBox2->setDataSource(DatCaus);
    MaskEdBox2->setDataField(QStringLiteral("CAUSALE"));
    MaskEdBox3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"), QStringLiteral("Note aggiuntive"));
    MaskEdBox3->setMaxLength(30);
    MaskEdBox3->setDataSource(DatCaus);
    MaskEdBox3->setDataField(QStringLiteral("NOTE"));
    // Unlike the edit boxes, this box is not bound to DatCaus. `showDisabledFlag` fills it and the
    // click handler below writes it.
    Check1 = addControl<QCheckBox>(QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("Disattiva"));
    addControl<QLabel>(QStringLiteral("Label4"))->setText(QStringLiteral("Elenco Classificazioni"));
    DatCauss = addDataControl(QStringLiteral("DatCauss"));
    GridCauss = addGrid(QStringLiteral("GridCauss"), DatCauss,
                        {{QStringLiteral("NUMCLAS"), QStringLiteral("Cod.")},
                         {QStringLiteral("CLASSIF"), QStringLiteral("Classificazione")}});
    setPage(nullptr, 0);

    setUpList(DatCaus, MaskEdBox2);
    for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox3})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { VrfSSTab0(2, *SSTab1, box); });
    // Both events are needed: one reports a move to another row, the other a newly bound
    // recordset. Without either, the box could show the flag of a causal that is no longer
    // current.
    connect(DatCaus, &ui::DataControl::MoveComplete, this, [this](int) { showDisabledFlag(); });
    connect(DatCaus, &ui::DataControl::recordsetBound, this, [this] { showDisabledFlag(); });
    // `clicked` is emitted for the user's action and not for `setChecked`, so refreshing the box
    // in `showDisabledFlag` does not write the flag back. With `toggled` it would.
    connect(Check1, &QCheckBox::clicked, this, [this](bool checked) {
        // the flag is written with the locked causal
        if (lock_.held() && onRecord(DatCaus->Recordset()))
            AggRecAdo(11, DatCaus->Recordset(), QStringLiteral("DISATT"), checked ? 1 : 0);
    });
    // The window starts in the state of the list page; `detailEntered` and `listShown` switch it
    // from then on.
    setTabTools(false);
}

void frmCausTes::setToolPictures()
{
    IconList icons{QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete")};
    ActBarIco(ActiveBar21, QString(), icons, 1);
    icons = {QStringLiteral("Cancella riga,Delete_Record")};
    ActBarIco(ActiveBar21, QString(), icons, 2);
    icons = {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit"), QStringLiteral("Classificazioni,File")};
    ActBarIco(ActiveBar21, QString(), icons, 0);
}

// The two pairs of tools exclude each other: creating and deleting causals belongs to the list,
// working on classifications to the detail page.
void frmCausTes::setTabTools(bool detail)
{
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    band.Tools(QStringLiteral("Crea")).setEnabled(!detail);
    band.Tools(QStringLiteral("Cancella")).setEnabled(!detail);
    band.Tools(QStringLiteral("Classificazioni")).setEnabled(detail);
    band.Tools(QStringLiteral("Cancella riga")).setEnabled(detail);
}

// Shows the flag even without the lock but enables the box only while it is held, so call it again
// whenever the row or the lock may have changed.
void frmCausTes::showDisabledFlag()
{
    const db::RecordsetPtr rs = DatCaus->Recordset();
    bool flag = false;
    // The box is cleared when there is no current row, when the table has no DISATT column and
    // when the flag is null, which reads as 0.
    if (onRecord(rs) && rs->fields().indexOf(QStringLiteral("DISATT")) >= 0)
        flag = rs->value(QStringLiteral("DISATT")).toInt() != 0;
    Check1->setChecked(flag);
    Check1->setEnabled(lock_.held());
}

// Loads the classification lines of the causal just opened. CancellaRiga and Classificazioni work
// on the recordset bound here.
void frmCausTes::detailEntered()
{
    setTabTools(true);
    showDisabledFlag();
    // The causal's number is read inside the boundary as well, so an error in reading it is
    // handled like an error in the query.
    atRoutineBoundary(QStringLiteral("Sect. SSTab1_Click()"), [&] {
        QueryDB2(DatCauss, QStringLiteral("tbTCauss"), QStringLiteral("Numero = ?"), QStringLiteral("SQZ"),
                 {DatCaus->Recordset()->value(QStringLiteral("NUMERO"))});
    });
}

void frmCausTes::listShown()
{
    setTabTools(false);
    showDisabledFlag();
}

// The texts compared are the tool names given to `addToolbar`, not their captions: "Cancella riga"
// keeps its name although its caption is changed. Other names, "Uscita" among them, go to the base
// class.
void frmCausTes::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Crea"))
        Crea();
    else if (name == QLatin1String("Cancella"))
        CancCausTes();
    else if (name == QLatin1String("Stampa"))
        printListOrWindow(this, SSTab1, QStringLiteral("CausTes.rpt"));
    else if (name == QLatin1String("Classificazioni"))
        Classificazioni();
    else if (name == QLatin1String("Cancella riga"))
        CancellaRiga();
    else
        WorkWindow::onToolClick(tool);
}

// Refuses first, asks second, locks last: built-in causals and causals in use are turned away
// before the user is asked to confirm, and the lock is not held while the question is open.
void frmCausTes::CancCausTes()
{
    const db::RecordsetPtr list = DatCaus->Recordset();
    if (!onRecord(list) || DatCaus->Tag().toInt() == 0) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavro);
        return;
    }
    // Declared outside the boundary so that the connection can still be closed at the end if an
    // error cuts the routine short.
    ConnectionPtr used;
    atRoutineBoundary(QStringLiteral("Sect. CancCausTes()"), [&] {
        const QVariant number = list->value(QStringLiteral("NUMERO"));
        // Numbers up to 9 are refused, and so is a null number, which reads as 0; 10 is the first
        // that can be deleted.
        if (number.toInt() <= lastBuiltInCausal) {
            ui::MsgBox(DizionMsg(653), ui::vbInformation, zavro);
            return;
        }
        // an accounting causal that posts into this treasury causal keeps it
        QString file = GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf");
        db::RecordsetPtr named;
        // One matching row is enough to prove the use. If the query cannot be opened the deletion
        // is given up, because use by an accounting causal has not been ruled out.
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT TOP(1) NUMERO FROM tbCaus WHERE CAUSTES = ?"),
                      used, named, {number}) != 0)
            return;
        // Read before the recordset is closed, as its position is no longer available afterwards.
        const bool inUse = !named->Eof();
        named->Close();
        closeIfOpen(used);
        if (inUse) {
            ui::MsgBox(DizionMsg(653), ui::vbInformation, zavro);
            return;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavro) != ui::vbYes)
            return;
        ui::setMousePointerHourglass();
        db::RecordsetPtr locked;
        short flag = 0;
        // A result other than 0 means the causal was not locked; nothing has been deleted at that
        // point, so leaving is enough.
        if (BlockRdAdoXX(list->ActiveConnection(), locked,
                         QStringLiteral("SELECT Numero FROM tbTCaus WHERE NUMERO = ?"), flag, {number}) != 0) {
            ui::setMousePointerDefault();
            return;
        }
        // The causal's classification lines, then the causal, both in the lock's transaction: a
        // line that another user holds refuses the deletion (the holder is named) and the
        // causal keeps all its lines.
        const ConnectionPtr connection = list->ActiveConnection();
        // The error is stored instead of being left to the boundary, because the rollback and the
        // release of the lock below must still run.
        PendingError failure;
        try {
            connection->Execute(QStringLiteral("DELETE FROM tbTCauss WHERE NUMERO = ?"), {number});
            connection->Execute(QStringLiteral("DELETE FROM tbTCaus WHERE NUMERO = ?"), {number});
        } catch (const std::exception &e) {
            failure = PendingError::from(e);
        }
        if (failure.Number != 0) {
            QString section = QStringLiteral("CancCausTes()");
            ElencoBlocchiDB(connection.get(), failure.Number, flag, section, failure.Description);
            // Brings back the classification lines if they were deleted and the causal itself then
            // failed.
            if (connection->inTransaction())
                connection->RollbackTrans();
            flag = 0;
            // the list finds the causal again
            SBlockRdAdoXX(1, list, locked, QStringLiteral("NUMERO = ") + number.toString(), flag);
        } else {
            // No search text is passed this time: the causal is gone, so the list has no row to
            // return to.
            locked->Close();
            SBlockRdAdoXX(1, list, locked, QString(), flag);
        }
        ui::setMousePointerDefault();
    });
    // Repeated outside the boundary for the case where an error left the routine with the
    // hourglass still showing.
    ui::setMousePointerDefault();
    closeIfOpen(used);
}

// Classifications are part of the causal, so the selection window opens only while this user holds
// the causal's lock. It receives the recordset of the lines shown in the grid.
void frmCausTes::Classificazioni()
{
    if (!lock_.held())
        return;
    SeekXXX(QStringLiteral("Classificazioni"), this, DatCauss->Recordset(), QString());
}

// Removes one classification line from the causal; the classification itself is not touched here.
void frmCausTes::CancellaRiga()
{
    const db::RecordsetPtr rows = DatCauss->Recordset();
    if (!onRecord(rows) || rows->RecordCount() <= 0 || DatCauss->Tag().toInt() == 0) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavro);
        return;
    }
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavro) != ui::vbYes)
        return;
    short flag = 0;
    // The lines are read again only after a successful deletion, so that the grid drops the
    // deleted row; otherwise it stays as it was.
    if (BlockDBAdo(BlockDelete, rows, QString(), flag) == 0)
        atRoutineBoundary(QStringLiteral("Sect. CancellaRiga()"), [&] { rows->Requery(); });
}
