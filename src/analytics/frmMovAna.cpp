/*
 * Runs the window for a year's analytic movements: a list of headers, and a detail with the bound
 * header boxes and the lines of the current movement. Entering the detail loads the lines by
 * NUMERO, then DisMask totals them and opens or closes the controls by causal. Line edits go from
 * cellEdited to writeLine and raise the hidden Check2; leaving the detail or closing the window
 * then runs CalcTot. CalcTot uses the changed-percentage and changed-quantity flags once and
 * clears them. Changes to causal, party or lines need the header's record lock first.
 */
#include "analytics/frmMovAna.h"

#include "analytics/AnalyticsOpeners.h"
#include "analytics/BudgetRowCells.h"
#include "analytics/engine/MovementSpread.h"
#include "analytics/frmSqlAnal.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/Spazz1.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "documents/engine/AnalyticMovementDeletion.h"
#include "lookup/DedicatedLists.h"
#include "lookup/PartyData.h"
#include "lookup/SeekXXX.h"
#include "lookup/frmSeekCF.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace
{

const QString principale = QStringLiteral("Principale");
const QString amountFormat = QStringLiteral("#,###.#0");

// The lines grid's columns.
namespace lineColumn
{
// These indexes follow the order of the columns given to addGrid for GridMovv, so a column added
// or moved there must be matched here. DATACONS, for example, is the sixth column and so has index
// 5.
constexpr int ledgerAccount = 0;
constexpr int account = 1;
constexpr int centre = 3;
constexpr int centreName = 4;
constexpr int date = 5;
constexpr int percentage = 7;
constexpr int quantity = 8;
} // namespace lineColumn

// The state is tested before the count and the position, because those can be asked only of an
// open recordset. A null pointer, an empty set, or a position before the first or past the last
// row gives false.
bool hasCurrent(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof();
}

// A database Null and a text of spaces count alike, so callers need no separate test for an empty
// masked date.
bool isBlank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// setPage chooses the tab that receives the controls added after it, so the order of these blocks
// decides where each control lands. The data controls come before the grids and boxes that are
// bound to them.
frmMovAna::frmMovAna(QWidget *parent)
    : MasterDataWindow(QStringLiteral("frmMovAna"), QStringLiteral("Movimenti Analitici"), parent)
{
    ActiveBar22 = addToolbar(QStringLiteral("ActiveBar22"),
                             {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Scarica"),
                              QStringLiteral("Dati Cont."), QStringLiteral("Ricerca"), QStringLiteral("BI"),
                              QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    {
        ui::Band &band = ActiveBar22->Bands(principale);
        band.Tools(QStringLiteral("Crea")).setToolTipText(QStringLiteral("Crea (manualmente)"));
        band.Tools(QStringLiteral("Cancella")).setToolTipText(QStringLiteral("Cancella"));
        band.Tools(QStringLiteral("Scarica")).setToolTipText(QStringLiteral("Scarica Movimenti"));
        band.Tools(QStringLiteral("Dati Cont.")).setToolTipText(QStringLiteral("Dati contabili"));
        band.Tools(QStringLiteral("Ricerca")).setToolTipText(QStringLiteral("Condizioni di Ricerca"));
        band.Tools(QStringLiteral("BI")).setToolTipText(QStringLiteral("Business Intelligence"));
    }
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    MaskEdBox3 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"));
    MaskEdBox3->setMask(QStringLiteral("#######"));
    MaskEdBox3->setToolTipText(QStringLiteral("Ricerca per ..."));
    DatMov = addDataControl(QStringLiteral("DatMov"));
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("NUMERO"), QStringLiteral("Num.")},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                       {QStringLiteral("CAUSALE"), QStringLiteral("Causale")},
                       {QStringLiteral("TIPOCAUS"), QStringLiteral("Tipo")},
                       {QStringLiteral("TOTXXX"), QStringLiteral("Totale"), amountFormat},
                       {QStringLiteral("NOMINATIVO"), QStringLiteral("Cliente/Fornitore")}});
    // This box and Check2 are never shown; they hold state. Check1 is on while the list is limited
    // by a search condition, Check2 while line edits await a recalculation.
    Check1 = addControl<QCheckBox>(QStringLiteral("Check1"));
    Check1->hide();
    Check2 = addControl<QCheckBox>(QStringLiteral("Check2"));
    Check2->hide();

    setPage(SSTab1, 1);
    // Each box made here is bound to DatMov, the same data control as the list, so the detail
    // shows the list's current row without loading the header again.
    const auto box = [this](const char *name, const char *field, const char *label) {
        auto *b = addLabelledControl<ui::MaskEdBox>(QString::fromLatin1(name), QString::fromUtf8(label));
        b->setDataSource(DatMov);
        b->setDataField(QString::fromLatin1(field));
        return b;
    };
    Text1 = box("Text1", "NUMERO", "Numero");
    Text1->setReadOnly(true);
    MaskEdBox1 = box("MaskEdBox1", "DATA", "Data");
    MaskEdBox1->setMask(QStringLiteral("##-##-##"));
    Text2 = box("Text2", "NUMCAUS", "Causale");
    Text3 = box("Text3", "CAUSALE", "");
    Command1 = addControl<QPushButton>(QStringLiteral("Command1"));
    Text6 = box("Text6", "CODICE_CF", "Cliente/Fornitore");
    Text7 = box("Text7", "NOMINATIVO", "");
    Command5 = addControl<QPushButton>(QStringLiteral("Command5"));
    // Causal and party are chosen through the two "..." buttons, which check that a change is
    // allowed; typing here would go round those checks.
    for (ui::MaskEdBox *picked : {Text2, Text3, Text6, Text7})
        picked->setReadOnly(true);
    for (QPushButton *button : {Command1, Command5})
        button->setText(QStringLiteral("..."));
    // This box and Text10 have no data field: CalcTot fills them, so they show the result of its
    // last run.
    Text11 = addLabelledControl<QLineEdit>(QStringLiteral("Text11"), QStringLiteral("Totale Movimento"));
    Text11->setReadOnly(true);
    Text10 = addLabelledControl<QLineEdit>(QStringLiteral("Text10"), QStringLiteral("% Totale Ripartita"));
    Text10->setReadOnly(true);
    Text10->setText(QStringLiteral("0,00"));
    Label6 = addLabelledControl<QLabel>(QStringLiteral("Label6"), QStringLiteral("Tipo Voce:"));
    DatMovv = addDataControl(QStringLiteral("DatMovv"));
    GridMovv = addGrid(QStringLiteral("GridMovv"), DatMovv,
                       {{QStringLiteral("NUMCONTO"), QStringLiteral("Conto P.N.")},
                        {QStringLiteral("CODCONTO"), QStringLiteral("Codice")},
                        {QStringLiteral("DESCR1"), QStringLiteral("Voce di Spesa/Ricavo")},
                        {QStringLiteral("CODCENTROC"), QStringLiteral("Cod.")},
                        {QStringLiteral("CENTRO"), QStringLiteral("Centro")},
                        {QStringLiteral("DATACONS"), QStringLiteral("Data Comp."), QStringLiteral("0#-##-##")},
                        {QStringLiteral("PREZZ_VEND"), QStringLiteral("Totale"), amountFormat},
                        {QStringLiteral("VALPERC"), QStringLiteral("Val. %"), amountFormat},
                        {QStringLiteral("VALQTA"), QStringLiteral("Val. Q.tà"), amountFormat},
                        {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    ActiveBarPP =
        addToolbar(QStringLiteral("ActiveBarPP"), {QStringLiteral("PdC Analitico"), QStringLiteral("Centri C/R"),
                                                   QStringLiteral("Spazio"), QStringLiteral("Cancella")});
    ActiveBarPP->Bands(principale)
        .Tools(QStringLiteral("PdC Analitico"))
        .setToolTipText(QStringLiteral("Piano dei Conti Analitico"));
    ActiveBarPP->Bands(principale)
        .Tools(QStringLiteral("Centri C/R"))
        .setToolTipText(QStringLiteral("Centri di Costo/Ricavo"));
    // the line toolbar belongs to the detail, under the lines
    layout()->removeWidget(ActiveBarPP);
    SSTab1->widget(1)->layout()->addWidget(ActiveBarPP);
    Command6 = addControl<QPushButton>(QStringLiteral("Command6"));
    Command6->setToolTip(QStringLiteral("Forza ricalcolo del Movimento Analitico"));
    setPage(nullptr, 0);

    // The table name carries the session's year, while the movement's number is passed as a
    // parameter. NUMERO is the key by which a single header is read again.
    setUpList(DatMov, GridMov, QStringLiteral("NUMERO"),
              QStringLiteral("SELECT * FROM tbMov") + GSession().AnnoTab + QStringLiteral(" WHERE NUMERO = ?"));

    // the lines: typed cells under the grid rules; the codes come from the pickers
    GridMovv->setAllowUpdate(false);
    // Locking these columns keeps typed text out of the codes. Date, amount, percentage, quantity
    // and note stay open to typing whenever the grid allows updates.
    for (int column : {lineColumn::ledgerAccount, lineColumn::account, lineColumn::centre, lineColumn::centreName})
        GridMovv->Columns(column).setLocked(true);
    connect(GridMovv, &ui::DataGrid::KeyPress, GridMovv, [this](int &keyAscii) { VerifGrid(*GridMovv, keyAscii); });
    connect(GridMovv, &ui::DataGrid::AfterColUpdate, this, [this](int column) { cellEdited(column); });
    ui::DataGrid::EditHooks hooks;
    // The grid's write goes through writeLine, whose false result tells the grid that the row was
    // not stored.
    hooks.writeEdit = [this] { return writeLine(); };
    GridMovv->setEditHooks(hooks);
    // After a delete the label is just cleared, since there is no longer a row whose kind could be
    // read; any other move reads the kind of the new current line.
    connect(DatMovv, &ui::DataControl::MoveComplete, this, [this](int reason) {
        if (reason == db::adRsnDelete)
            Label6->clear();
        else
            showLineKind();
    });

    // A result of 0 from VerifData means the date was refused, and setting cancel stops the
    // validation of the box.
    connect(MaskEdBox1, &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (VerifData(*MaskEdBox1, 0, 0, 0) == 0)
            cancel = true;
    });
    connect(MaskEdBox1, &ui::MaskEdBox::LostFocus, this, [this] { VrfSSTab0(2, *SSTab1, MaskEdBox1); });
    // RicTab chooses between two ways of searching: off, the list is searched at each change of
    // the box; on, when the box loses focus. The two handlers test opposite values, so one action
    // never searches twice.
    connect(MaskEdBox3, &ui::MaskEdBox::Change, this, [this] {
        if (!GOptions().RicTab)
            searchTyped();
    });
    connect(MaskEdBox3, &ui::MaskEdBox::LostFocus, this, [this] {
        if (GOptions().RicTab)
            searchTyped();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    // The button runs the calculation at once, whether or not Check2 is raised.
    connect(Command6, &QPushButton::clicked, this, [this] { CalcTot(); });
}

// The text serves both as the ending of the table names and as the year in the first date offered
// by the search dialog, so it must suit both uses.
QString frmMovAna::year() const
{
    return GSession().AnnoTab;
}

void frmMovAna::CaricaIcone()
{
    atRoutineBoundary(QStringLiteral("Sect. CaricaIcone()"), [&] {
        IconList icons;
        icons[0] = QStringLiteral("Crea,New");
        icons[1] = QStringLiteral("Cancella,Delete");
        icons[2] = QStringLiteral("Scarica,Download");
        icons[3] = QStringLiteral("Ricerca,Search");
        ActBarIco(ActiveBar22, QString(), icons, 1);
        // The list is emptied between calls because slots set earlier would remain: without this,
        // slot 3 ("Ricerca") would be sent again with the next group, which fills only slots 0 to
        // 2.
        icons = {};
        icons[0] = QStringLiteral("Dati Cont.,Data");
        icons[1] = QStringLiteral("Stampa,Print");
        icons[2] = QStringLiteral("Uscita,Exit");
        ActBarIco(ActiveBar22, QString(), icons, 0);
        icons = {};
        icons[0] = QStringLiteral("BI,BI");
        ActBarIco(ActiveBar22, QString(), icons, 3);
        icons = {};
        icons[0] = QStringLiteral("PdC Analitico,Articles");
        ActBarIco(ActiveBarPP, QString(), icons, 0);
        icons = {};
        icons[0] = QStringLiteral("Centri C/R,Work");
        icons[1] = QStringLiteral("Cancella,Delete");
        ActBarIco(ActiveBarPP, QString(), icons, 1);
        icons = {};
        icons[0] = QStringLiteral("Spazio,Space_Record");
        ActBarIco(ActiveBarPP, QString(), icons, 2);
    });
}

// The enabled state of MaskEdBox1 doubles as the record of whether the movement may be edited:
// DisMask reads it back when it decides on the grid. Whoever changes that box's state elsewhere
// also changes what DisMask allows.
void frmMovAna::setEditable(bool editable)
{
    // The element type is spelled out because the pointers are of different classes, and a plain
    // braced list could not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{Command6, Command1, Command5, ActiveBarPP})
        w->setVisible(editable);
    MaskEdBox1->setEnabled(editable);
    // DisMask disables the grid of a movement without a causal, and that must hold here too. With
    // editable true and causal 0 the grid is disabled, so updates stay off; DisMask applies the
    // same two conditions from its side.
    GridMovv->setAllowUpdate(editable && GridMovv->isEnabled());
}

QList<WorkWindow::MainTool> frmMovAna::toolsToEnable() const
{
    // A window of the posting engine ("Analitica") leaves the main window's tools alone.
    if (Tag() != QLatin1String("Movimenti Analitici"))
        return {};
    return {{QStringLiteral("Movimenti Analitici"), QStringLiteral("Movimenti Analitici")},
            {QStringLiteral("zToolbarC"), QStringLiteral("Movimenti Analitici")}};
}

// ---- the list and the detail

void frmMovAna::setListTools(bool enabled)
{
    ui::Band &band = ActiveBar22->Bands(principale);
    // Creating and deleting stay off while a search condition limits the list. With enabled true
    // and Check1 on, "Crea" and "Cancella" are off but "Scarica" and "BI" are on.
    const bool filtered = Check1->isChecked();
    band.Tools(QStringLiteral("Crea")).setEnabled(enabled && !filtered);
    band.Tools(QStringLiteral("Cancella")).setEnabled(enabled && !filtered);
    band.Tools(QStringLiteral("Scarica")).setEnabled(enabled);
    band.Tools(QStringLiteral("BI")).setEnabled(enabled);
}

// The lines must be loaded before DisMask, because its CalcTot adds up whatever DatMovv holds: in
// the other order the lines of the movement opened before would be totalled into this header.
void frmMovAna::detailEntered()
{
    setListTools(false);
    QueryDB2(DatMovv, QStringLiteral("tbMovv") + year(), QStringLiteral("NUMERO = ?"), QStringLiteral("SQZ"),
             {rows()->value(QStringLiteral("NUMERO"))});
    DisMask();
}

bool frmMovAna::detailCanBeLeft()
{
    // The pending cell is settled first, since writing it can raise Check2 and change the sums. If
    // it cannot be settled, the detail stays open and nothing is recalculated.
    if (!leaveGridEdits(SSTab1->widget(1)))
        return false;
    if (Check2->isChecked()) {
        CalcTot();
        // Cleared after the calculation, so that leaving again without new edits does not repeat
        // it.
        Check2->setChecked(false);
    }
    return true;
}

void frmMovAna::listShown()
{
    setListTools(true);
}

void frmMovAna::beforeUnloadSave()
{
    ui::setMousePointerHourglass();
    // The result is not used, because closing cannot be refused from here; detailCanBeLeft, by
    // contrast, stops on a failed edit. The order is the same: first the pending cell, then the
    // total.
    leaveGridEdits(SSTab1->widget(1));
    if (Check2->isChecked())
        CalcTot();
}

void frmMovAna::changeEvent(QEvent *event)
{
    MasterDataWindow::changeEvent(event);
    // Qt sends this event both when the window gains and when it loses activation, so
    // isActiveWindow picks out the gain. A locked row, a missing recordset or an open detail keeps
    // AdoFormAct from running on the list.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !rowLocked() && DatMov->Recordset() &&
        SSTab1->currentIndex() == 0)
        AdoFormAct(10, DatMov, 0);
}

// An empty box, an open detail or a list without a current row leaves the list where it is.
void frmMovAna::searchTyped()
{
    if (SSTab1->currentIndex() != 0 || MaskEdBox3->ClipText().trimmed().isEmpty() || !onRow())
        return;
    // The condition is left open after the quote for ElaboraRicerca, which also receives the box
    // holding the typed number.
    QString prefix = QStringLiteral("NUMERO LIKE '");
    ElaboraRicerca(DatMov->Recordset(), MaskEdBox3, prefix);
}

// Refreshes the totals, then sets the controls by the header's causal. It has to run again after
// the causal changes, as Command1_Click does.
void frmMovAna::DisMask()
{
    atRoutineBoundary(QStringLiteral("Sect. DisMask()"), [&] {
        CalcTot();
        const db::RecordsetPtr rs = rows();
        const bool row = hasCurrent(rs);
        // A missing row is treated as causal 0, so the lines and their toolbar are disabled in
        // both cases.
        const int causal = row ? rs->value(QStringLiteral("NUMCAUS")).toInt() : 0;
        const bool withCausal = causal != 0;
        ActiveBarPP->setEnabled(withCausal);
        GridMovv->setEnabled(withCausal);
        GridMovv->setAllowUpdate(withCausal && MaskEdBox1->isEnabled());
        const bool handMade = row && rs->value(QStringLiteral("DAANALIT")).toInt() != 0;
        // The party can be picked only for causals 1 to 4 of a movement whose DAANALIT is not 0,
        // the mark CreaMovAna sets. Causal 3 with DAANALIT 1 enables the button; causal 5, or
        // causal 3 with DAANALIT 0, does not.
        Command5->setEnabled(causal >= 1 && causal <= 4 && handMade);
    });
}

// ---- "Crea", "Cancella"

void frmMovAna::CreaMovAna()
{
    atRoutineBoundary(QStringLiteral("Sect. CreaMovAna()"), [&] {
        const db::RecordsetPtr rs = rows();
        short flag = 0;
        // A result other than 0 means that no record was appended, so the fields below must not be
        // written: they would land on the movement that is current now.
        if (!rs || BlockDBAdo(BlockAppend, rs, QString(), flag) != 0)
            return;
        (*rs)[QStringLiteral("DATA")].setValue(GSession().DataLavoro);
        (*rs)[QStringLiteral("DAANALIT")].setValue(1);
        // The record is stored before the tab changes, because the detail reads its lines by the
        // header's NUMERO. MoveLast then makes the new record the current one.
        rs->Update();
        rs->MoveLast();
        SSTab1->setCurrentIndex(1);
        // Switching to the detail does not guarantee the lock. Without it the new movement stays
        // in the table, but the date is not offered for editing.
        if (!rowLocked())
            return;
        forgetBookmark();
        MaskEdBox1->setFocus();
        // The mask ##-##-## is eight characters long, six digits and two dashes, so the whole date
        // is selected and typing replaces it.
        MaskEdBox1->setSelection(0, 8);
    });
}

void frmMovAna::CancMovAna()
{
    if (!onRow()) {
        informUser(DizionMsg(5));
        return;
    }
    const db::RecordsetPtr rs = rows();
    // A movement with DAANALIT 0 was not created by hand in this window, and only a session with
    // UtenteService may delete it here. This is checked before the user is asked to confirm.
    if (rs->value(QStringLiteral("DAANALIT")).toInt() == 0 && !GSession().UtenteService) {
        informUser(DizionMsg(681));
        return;
    }
    if (ui::MsgBox(DizionMsg(985), ui::vbQuestion | ui::vbYesNo, QStringLiteral("Zavro")) != ui::vbYes)
        return;
    atRoutineBoundary(QStringLiteral("Sect. CancMovAna()"), [&] {
        ui::setMousePointerHourglass();
        // The number is taken now because the deletion and the Requery below lose the current row,
        // and it is needed again to find a movement that was not deleted.
        const QVariant number = rs->value(QStringLiteral("NUMERO"));
        db::Connection connection;
        connection.Open(DatMov->ConnectionString());
        GridMov->setEnabled(false);
        const AnalyticDeletion result = deleteAnalyticMovement(connection, year(), number, true);
        GridMov->setEnabled(true);
        connection.Close();
        // The list does not see what the other connection deleted until it is queried again.
        rs->Requery();
        forgetBookmark();
        if (result != AnalyticDeletion::Deleted && rs->RecordCount() > 0) {
            // the movement stays: the list is put on it again
            rs->MoveFirst();
            rs->Find(QStringLiteral("NUMERO = ") + QString::number(number.toLongLong()));
            // Find searches forward from the current row, hence the MoveFirst before it. If the
            // number is no longer in the list it ends at Eof, and the first row is taken so that
            // the list has a current one.
            if (rs->Eof())
                rs->MoveFirst();
        } else if (rs->RecordCount() > 0 && !GOptions().FastExe) {
            rs->MoveLast();
        }
        DatMov->setRecordset(rs);
    });
    // Repeated outside the boundary, so the grid becomes usable again even when the block above
    // ended before its own call.
    GridMov->setEnabled(true);
    ui::setMousePointerDefault();
}

// ---- "Ricerca", "Dati Cont.", "Stampa"

void frmMovAna::ApriSqlAnal()
{
    auto dialog = std::make_unique<frmSqlAnal>();
    atRoutineBoundary(QStringLiteral("Sect. ApriSqlAnal()"), [&] {
        const QString tag = QStringLiteral("Movimenti Analitici");
        dialog->setTag(tag);
        dialog->setWindowTitle(DizionMsg(1220));
        dialog->MaskEdBox4->setText(QStringLiteral("01-01-") + year());
        dialog->MaskEdBox5->setText(GSession().DataLavoro);
        dialog->showModal();
        // The search goes on only if the dialog is still loaded and still bears the tag it was
        // given; otherwise the list and Check1 stay as they were.
        if (!dialog->loaded() || dialog->Tag() != tag)
            return;
        const frmSqlAnal::Condition condition = dialog->condition(year());
        // An empty condition switches the mark off, so confirming the dialog without criteria
        // brings back the full list and, with it, "Crea" and "Cancella".
        Check1->setChecked(!condition.text.isEmpty());
        QString statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbMov") + year();
        if (!condition.text.isEmpty())
            statement += QStringLiteral(" WHERE ") + condition.text;
        statement += QStringLiteral(" ORDER BY NUMERO");
        // The values travel apart from the text, as parameters, and must stay in the order of the
        // placeholders in the condition.
        QueryDB2(DatMov, QString(), statement, QString(), condition.values);
        // Applies the new Check1 to the toolbar at once. If the detail is open the tools must stay
        // off, and listShown sets them on the return to the list.
        if (SSTab1->currentIndex() == 0)
            setListTools(true);
    });
    // Outside the boundary, so the dialog is unloaded after an early return as well.
    dialog->Unload();
    activateWindow();
}

void frmMovAna::DatiCont()
{
    if (!onRow() || DatMov->Tag().toInt() == 0)
        return;
    atRoutineBoundary(QStringLiteral("Sect. ActiveBar22_ToolClick()"), [&] {
        const db::RecordsetPtr shown = rows();
        // The dialog gets a read-only recordset of its own with this one movement, so nothing it
        // does moves the list's current row. If no window answers the request, the recordset is
        // just closed again.
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(QStringLiteral("SELECT * FROM tbMov") + year() + QStringLiteral(" WHERE NUMERO = ?"),
                 *shown->ActiveConnection(), db::adOpenKeyset, db::adLockReadOnly,
                 {shown->value(QStringLiteral("NUMERO"))});
        // the further data dialog of the treasury windows, asked by key
        if (const auto showFurtherData = windowRequest<void(int, const db::RecordsetPtr &, bool, const QString &)>(
                QStringLiteral("SettaDatiAgg")))
            showFurtherData(10, rs, false, QStringLiteral("6001"));
        rs->Close();
    });
}

void frmMovAna::Stampa()
{
    atRoutineExitOrEarlyReturn(QString(), [&] {
        // From the detail the window's image is printed; from the list, a report. A list without a
        // recordset returns false, the early way out of the routine.
        if (SSTab1->currentIndex() != 0) {
            askAndPrintWindowImage(this);
        } else {
            // the list as it is shown, with the journal entry of each movement
            const db::RecordsetPtr list = rows();
            if (!list)
                return false;
            auto printed = std::make_shared<db::Recordset>();
            // QueryAttiva builds the statement from the list's own query and adds the two journal
            // columns. The list's parameters are passed along because a search leaves placeholders
            // in that query.
            printed->Open(QueryAttiva(list, QStringLiteral(", NUMREG, DATAREG"), 0), DatMov->ConnectionString(),
                          db::adOpenKeyset, db::adLockReadOnly, list->Parameters());
            StampData source;
            source.recordset = printed;
            printReport(QStringLiteral("MovAna.rpt"), 99, source);
            printed->Close();
        }
        return true;
    });
}

void frmMovAna::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    // The bar is tested before the name because both toolbars have a "Cancella": by name alone,
    // deleting a line would start the deletion of the whole movement.
    if (tool->bar() == ActiveBarPP) {
        LineTool(name);
        return;
    }
    // Runs when the routine ends. "Cancella" gets its state from the tab and the filter rather
    // than a plain true, and the tool is left alone once the window is unloaded.
    const auto settle = [&] {
        ui::setMousePointerDefault();
        if (!unloaded() && tool->Name() == QLatin1String("Cancella"))
            tool->setEnabled(SSTab1->currentIndex() == 0 && !Check1->isChecked());
    };
    atRoutineExitSettling(QString(), settle, [&] {
        if (name == QLatin1String("Crea")) {
            CreaMovAna();
        } else if (name == QLatin1String("Cancella")) {
            // Off while the deletion runs, so that a second click cannot start another one.
            tool->setEnabled(false);
            CancMovAna();
            tool->setEnabled(true);
        } else if (name == QLatin1String("Scarica")) {
            QString text;
            if (const auto purge =
                    windowRequest<void(short, QString &, ui::DataControl *)>(QStringLiteral("SelPeriodoMov")))
                purge(6001, text, DatMov);
        } else if (name == QLatin1String("Dati Cont.")) {
            DatiCont();
        } else if (name == QLatin1String("Ricerca")) {
            ApriSqlAnal();
        } else if (name == QLatin1String("BI")) {
            // The main window may be missing from the collection, hence the test before its title
            // is read; in that case the shorter program name is passed.
            QWidget *main = GWindows().Finestre.item(QStringLiteral("Zero"));
            const QString program = main && main->windowTitle().startsWith(QLatin1String("@/ZAVRO XJ"))
                                        ? QStringLiteral("@/ZAVRO XJ")
                                        : QStringLiteral("@/ZAVRO");
            analyticBusinessIntelligence(program, QStringLiteral("SW = 0 OR SW = 3"));
        } else if (name == QLatin1String("Stampa")) {
            Stampa();
        } else {
            // Names not handled above, such as "Uscita", are left to the base window.
            MasterDataWindow::onToolClick(tool);
        }
    });
}

// ---- the causal and the party

void frmMovAna::Command1_Click()
{
    if (!rowLocked())
        return;
    const db::RecordsetPtr header = rows();
    const db::RecordsetPtr lines = DatMovv->Recordset();
    const bool withLines = lines && lines->State() == db::adStateOpen && lines->RecordCount() > 0;
    // The causal is fixed once the movement has lines or a party. The party depends on it: a code
    // picked from the suppliers under causal 2 would be read as a customer's under causal 1.
    if (withLines || header->value(QStringLiteral("CODICE_CF")).toDouble() > 0) {
        informUser(DizionMsg(682));
        return;
    }
    SeekXXX(QStringLiteral("Causali Analitiche+"), this, header, QString());
    DatMov->setRecordset(header);
    // The new causal decides whether lines can be entered and whether the party button is on, so
    // the controls are set again.
    DisMask();
}

void frmMovAna::Command5_Click()
{
    if (!rowLocked())
        return;
    const db::RecordsetPtr header = rows();
    const int causal = header->value(QStringLiteral("NUMCAUS")).toInt();
    // Causals 2 and 4 take a supplier, the others a customer. This one choice sets the table, the
    // title, the letter in vrf1 and the SOGGETTO stored with the code: causal 4 gives tbFornitori,
    // "F" and 1, causal 3 gives tbClienti, "C" and 0.
    const bool suppliers = causal == 2 || causal == 4;
    const QString table = suppliers ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti");
    ui::setMousePointerHourglass();
    // Created outside the routine so that the Unload at the end reaches it whichever way the block
    // finishes.
    auto window = std::make_unique<frmSeekCF>();
    atRoutineExit(QString(), [&] {
        window->setWindowTitle(DizionMsg(suppliers ? 940 : 939));
        window->vrf->setText(QStringLiteral("0"));
        window->vrf1->setText(suppliers ? QStringLiteral("F") : QStringLiteral("C"));
        QString columns;
        const QString statement =
            CFApreMin(columns, QStringLiteral("00"), table) + QStringLiteral(" ORDER BY Nominativo");
        QString file = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr list;
        if (ApriDBAdo(window.get(), window->DatSeekCF, file, statement, connection, list) == 0) {
            window->DatSeekCF->setConnectionString(connection->ConnectionString);
            // The hourglass covers only the opening of the list; it must be gone before the dialog
            // waits for the user.
            ui::setMousePointerDefault();
            window->showModal();
            const db::RecordsetPtr chosen = window->DatSeekCF->Recordset();
            // vrf was set to "0" before the dialog opened. The row counts as chosen only if the
            // dialog is still loaded, vrf is unchanged and the list has a current row; otherwise
            // the header keeps its party.
            if (window->loaded() && window->vrf->text() == QLatin1String("0") && hasCurrent(chosen)) {
                (*header)[QStringLiteral("SOGGETTO")].setValue(suppliers ? 1 : 0);
                (*header)[QStringLiteral("CODICE_CF")].setValue(chosen->value(QStringLiteral("CODICE")));
                (*header)[QStringLiteral("NOMINATIVO")].setValue(chosen->value(QStringLiteral("NOMINATIVO")));
                DatMov->setRecordset(header);
            }
        }
    });
    window->Unload();
}

// ---- the lines

bool frmMovAna::onLine() const
{
    return hasCurrent(DatMovv->Recordset());
}

void frmMovAna::showLineKind()
{
    // Cleared first, so a missing line, a kind other than 1 or 2, or a failed read leaves the
    // label empty instead of showing the previous line's kind.
    Label6->clear();
    const db::RecordsetPtr rs = DatMovv->Recordset();
    if (!hasCurrent(rs))
        return;
    try {
        const int kind = rs->value(QStringLiteral("TIPOCONTO")).toInt();
        if (kind == 1 || kind == 2)
            Label6->setText(DizionMsg(kind == 1 ? 917 : 918));
    } catch (const db::DbException &) {
        // a line being added has no kind yet
    }
}

void frmMovAna::cellEdited(int column)
{
    Check2->setChecked(true);
    // DeleteLine sets this tag while it works, so no default date or shortened quantity is written
    // into the line being deleted. Check2 has already been raised by then.
    if (GridMovv->Tag() == QLatin1String("X"))
        return;
    atRoutineBoundary(QStringLiteral("Sect. GridMovv_BeforeColUpdate()"), [&] {
        const db::RecordsetPtr line = DatMovv->Recordset();
        const db::RecordsetPtr header = rows();
        if (!hasCurrent(line))
            return;
        const QString movementDate = hasCurrent(header) ? header->value(QStringLiteral("DATA")).toString() : QString();
        const QVariant date = line->value(QStringLiteral("DATACONS"));
        // A line without a date takes the movement's date, whichever column was edited. A date
        // that cannot be converted only brings a message, and only when the date column itself was
        // edited.
        if (isBlank(date) && !movementDate.trimmed().isEmpty())
            (*line)[QStringLiteral("DATACONS")].setValue(movementDate);
        else if (column == lineColumn::date && !isBlank(date) && storedDateOfTyped(date.toString()).isEmpty())
            informUser(DizionMsg(222)); // the typed value stays
        // the quantity keeps its first ten characters
        const QVariant quantity = line->value(QStringLiteral("VALQTA"));
        if (!quantity.isNull()) {
            // The cut is made on the text, not by rounding: 12345678.125 has twelve characters,
            // becomes "12345678.1" and is stored as 12345678.1. A quantity of up to ten characters
            // comes out equal and is not written again.
            const QString text = quantity.toString().left(10).trimmed();
            const double cut = vb::Val(text);
            if (cut != quantity.toDouble())
                (*line)[QStringLiteral("VALQTA")].setValue(cut);
        }
        // These two flags tell the next CalcTot which kind of value was edited; they stay set over
        // several cells until it has run.
        if (column == lineColumn::percentage)
            percentageChanged_ = true;
        if (column == lineColumn::quantity)
            quantityChanged_ = true;
        GridMovv->update();
    });
}

bool frmMovAna::writeLine()
{
    Check2->setChecked(true);
    const db::RecordsetPtr header = rows();
    // a line changed by the user keeps the posting engine off the movement, but not in the
    // window the engine itself shows
    if (GridMov->Tag() != QLatin1String("X") && rowLocked() && hasCurrent(header) &&
        header->value(QStringLiteral("BLOC")).toInt() == 0)
        (*header)[QStringLiteral("BLOC")].setValue(1);
    const db::RecordsetPtr line = DatMovv->Recordset();
    // A database error makes the result false, which reaches the grid through the writeEdit hook.
    // Other errors are not the kind this boundary is told to catch.
    return atRoutineBoundaryCatching<db::DbException>(QStringLiteral("Sect. GridMovv_BeforeUpdate()"), false, [&] {
        line->Update();
        return true;
    });
}

void frmMovAna::LineTool(const QString &name)
{
    // Every line command changes data under the header, so nothing happens without its lock.
    if (!rowLocked())
        return;
    if (name == QLatin1String("PdC Analitico")) {
        // The cell being edited must be settled before the picker works on the same line; if it
        // cannot be, the picker does not open.
        if (!leaveGridEdits(SSTab1->widget(1)))
            return;
        SeekXPConti(2, QString(), DatMov, DatMovv, this);
        // Setting the same recordset again makes the grid show what the picker left in it; the
        // kind is read afterwards, since a new account can change it.
        DatMovv->setRecordset(DatMovv->Recordset());
        showLineKind();
    } else if (name == QLatin1String("Centri C/R")) {
        if (!leaveGridEdits(SSTab1->widget(1)))
            return;
        SeekXCdC(0, DatMovv, this);
    } else if (name == QLatin1String("Spazio")) {
        if (!leaveGridEdits(SSTab1->widget(1)) || !DatMovv->Recordset())
            return;
        // Spazz1 works through this small structure, so it is given the grid and the toolbar it
        // needs, along with the header and line recordsets. The grid is bound again afterwards to
        // show the result.
        Spazz1Window window;
        window.GridMovv = GridMovv;
        window.ActiveBarPP = ActiveBarPP;
        Spazz1(window, QStringLiteral("6001"), QStringLiteral("NUMERO"), QString(), rows(), DatMovv->Recordset(), 0);
        DatMovv->setRecordset(DatMovv->Recordset());
    } else if (name == QLatin1String("Cancella")) {
        DeleteLine();
    }
}

void frmMovAna::DeleteLine()
{
    if (!onLine()) {
        informUser(DizionMsg(5));
        return;
    }
    if (!confirmOperation())
        return;
    // While the tag is "X", cellEdited does not write into the line.
    GridMovv->setTag(QStringLiteral("X"));
    atRoutineBoundary(QStringLiteral("Sect. ActiveBarPP_ToolClick()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        // A half-typed cell is dropped rather than settled, because its line is about to go and
        // writing it first could fail and stop the deletion.
        GridMovv->discardPendingEdit();
        short flag = 0;
        if (BlockDBAdo(BlockDelete, rs, QString(), flag) != 0)
            return;
        rs->Requery();
        if (rs->RecordCount() > 0)
            rs->MoveLast();
        DatMovv->setRecordset(rs);
        ActiveBarPP->setFocus();
    });
    // Reset outside the boundary: if the tag stayed on after a failed or refused deletion, later
    // edits would no longer get their default date or set the changed flags.
    GridMovv->setTag(QString());
}

// ---- the total

void frmMovAna::CalcTot()
{
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. CalcTot()"), [&] {
        const db::RecordsetPtr header = rows();
        // Without a current header there is nowhere to store a total. The flags and the pointer
        // below are still reset.
        if (!hasCurrent(header))
            return;
        const db::RecordsetPtr lines = DatMovv->Recordset();
        QList<MovementLine> read;
        const bool withLines = lines && lines->State() == db::adStateOpen && lines->RecordCount() > 0;
        if (withLines) {
            // The lines are read in recordset order, and the writing loop below relies on it:
            // element i of the result belongs to the i-th record. The recordset must not be sorted
            // or queried again in between.
            for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext())
                read << MovementLine{lines->value(QStringLiteral("PREZZ_VEND")).toDouble(),
                                     lines->value(QStringLiteral("VALPERC")).toDouble(),
                                     lines->value(QStringLiteral("VALQTA")).toDouble()};
        }
        const double before = header->value(QStringLiteral("TOTXXX")).toDouble();
        // The old total goes in together with the lines, because a spread by percentage or
        // quantity shares out an existing amount. The two flags say which values the user has
        // changed, and NumDecPrz gives the decimals.
        const MovementSpread spread =
            spreadMovementTotal(before, read, percentageChanged_, quantityChanged_, GOptions().NumDecPrz);
        if (spread.spread) {
            int i = 0;
            // A line that cannot be written ends the calculation by an exception: lines already
            // written keep their new amount, while the header's total and the two boxes are left
            // as they were.
            for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext(), ++i)
                if (AggRecAdo(1, lines, QStringLiteral("PREZZ_VEND"), spread.amounts[i]) != 0)
                    throw db::DbException(db::adErrGeneralFailure, QStringLiteral("The line was not written"));
            lines->MoveFirst();
            DatMovv->setRecordset(lines);
        } else if (withLines) {
            // Reading left the recordset at Eof; without this the grid would have no current line
            // even though nothing was rewritten.
            lines->MoveFirst();
        }
        // The header is touched only when the total differs, so just opening a movement whose sums
        // agree does not change its record.
        if (before != spread.total)
            (*header)[QStringLiteral("TOTXXX")].setValue(spread.total);
        const vb::Locale locale = vb::Locale::forIso(GLocale().Iso);
        Text11->setText(vb::Format(spread.total, amountFormat, locale));
        // the share of the movement the lines spread, as the sum of their percentages
        double percentages = 0;
        // The sum uses the percentages as read above, not the rewritten amounts. Lines of 60 and
        // 25.5 give 85.5, shown with two decimals and the locale's separators.
        for (const MovementLine &line : read)
            percentages += line.percentage;
        Text10->setText(vb::Format(percentages, QStringLiteral("#,##0.00"), locale));
    });
    // Cleared outside the boundary, so each edit counts for one calculation, even one that failed
    // or found no header.
    percentageChanged_ = false;
    quantityChanged_ = false;
    ui::setMousePointerDefault();
}
