/*
 * Keeps the work centres of `tbCC` in a list and a card, with each centre's customer rows from
 * `tbCCSc` in a grid on the card. The ten pairs of processing type and unit cost share five pairs
 * of boxes, which the scroll bar binds to the first or the second half of the fields. On the list,
 * each move compares the row now current with the one remembered from before, and warns when the
 * centre just left lacks a type, a cost or a unit. That memory (`shownKey_` and its companions)
 * must stay in step with the list, so code that moves the rows itself holds the check off with
 * `busy_` or the grid's tag.
 */
#include "production/frmPrdCC.h"

#include "core/ErrorBox.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/TabGuard.h"
#include "core/windows/VisNote.h"
#include "lookup/DedicatedLists.h"
#include "lookup/SeekCF.h"
#include "platform/db/Connection.h"
#include "platform/db/OwnTransaction.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ListPrint.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>

// Returns one message number, or 0 when nothing is lacking. Later tests overwrite earlier ones, so
// the unit outranks the cost and the cost the type: a blank type with a cost of 0 gives 468, and a
// blank unit gives 469 whatever the others hold.
int workCentreWarning(const QVariant &firstType, const QVariant &firstCost, const QVariant &unit)
{
    int message = 0;
    if (firstType.isNull() || firstType.toString().trimmed().isEmpty())
        message = 467;
    if (firstCost.isNull() || firstCost.toDouble() == 0)
        message = 468;
    if (unit.isNull() || unit.toString().trimmed().isEmpty())
        message = 469;
    return message;
}

// A null result means that no phase uses the centre, and `CancCC` relies on that.
QVariant phaseUsingWorkCentre(const QString &connectionString, const QVariant &centre)
{
    QVariant schema;
    if (rowFound(connectionString, QStringLiteral("SELECT TOP(1) CODICE FROM tbFass WHERE Codice_CC = ?"), {centre},
                 &schema))
        return schema.isNull() ? QVariant(0) : schema;
    return {};
}

void deleteWorkCentre(const QString &connectionString, const QVariant &centre)
{
    db::Connection connection;
    connection.Open(connectionString);
    // Both deletes share one transaction, so that a failure of the second does not leave the
    // centre stripped of its customer rows.
    db::inOwnTransaction(connection, [&] {
        connection.Execute(QStringLiteral("DELETE FROM tbCCSc WHERE CODICE = ?"), {centre});
        connection.Execute(QStringLiteral("DELETE FROM tbCC WHERE CODICE = ?"), {centre});
    });
}

frmPrdCC::frmPrdCC(QWidget *parent)
    : MasterDataWindow(QStringLiteral("frmPrdCC"), QStringLiteral("Centri di Lavoro"), parent)
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"),
                              {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Immagine"),
                               QStringLiteral("Note"), QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    MaskEdBox25 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox25"));
    MaskEdBox25->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox26 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox26"));
    MaskEdBox26->setMask(QStringLiteral(">") + QString(50, u'&'));
    DatCC = addDataControl(QStringLiteral("DatCC"));
    GridCC = addGrid(QStringLiteral("GridCC"), DatCC,
                     {{QStringLiteral("CODICE"), QStringLiteral("Cod.")},
                      {QStringLiteral("DESCRIZION"), QStringLiteral("Centro di Lavoro")},
                      {QStringLiteral("UNITA_MIS1"), QStringLiteral("U.M.")}});
    setPage(SSTab1, 1);
    Text1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text1"), QStringLiteral("Cod."));
    Text1->setReadOnly(true);
    MaskEdBox1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"), QStringLiteral("Descrizione Centro"));
    MaskEdBox1->setMask(QStringLiteral(">") + QString(50, u'&'));
    Combo1 = addLabelledControl<QComboBox>(QStringLiteral("Combo1"), QStringLiteral("U.M."));
    Label5 = addControl<QLabel>(QStringLiteral("Label5"));
    // The table holds the addresses of the member pointers, so that the loop can create each box
    // and store it in its member. `number` gives the object names: the first pass makes
    // `MaskEdBox5` and `MaskEdBox6`, the fifth `MaskEdBox13` and `MaskEdBox14`.
    ui::MaskEdBox **rows[][2] = {{&MaskEdBox5, &MaskEdBox6},
                                 {&MaskEdBox7, &MaskEdBox8},
                                 {&MaskEdBox9, &MaskEdBox10},
                                 {&MaskEdBox11, &MaskEdBox12},
                                 {&MaskEdBox13, &MaskEdBox14}};
    int number = 5;
    for (auto &row : rows) {
        *row[0] = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox") + QString::number(number),
                                                    QStringLiteral("Tipo di Lavorazione"));
        *row[1] = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox") + QString::number(number + 1),
                                                    QStringLiteral("Costo Unitario"));
        (*row[1])->setFormat(QStringLiteral("#,##0.00"));
        number += 2;
    }
    VScroll2 = addControl<QScrollBar>(QStringLiteral("VScroll2"));
    VScroll2->setOrientation(Qt::Vertical);
    // Two positions only: 1 for the fields numbered 1 to 5, 2 for those numbered 6 to 10.
    VScroll2->setRange(1, 2);
    MaskEdBox15 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox15"),
                                                    QStringLiteral("Contropartita Contabile e Analitica"));
    MaskEdBox16 =
        addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox16"), QStringLiteral("Contropartita Analitica"));
    MaskEdBox17 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox17"), QStringLiteral("Centro C/R"));
    MaskEdBox17->setToolTipText(QStringLiteral("Centro di Costo/Ricavo (Analitica)"));
    MaskEdBox18 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox18"), QStringLiteral("Flag Stampa"));
    auto *frame = addControl<QWidget>(QStringLiteral("Frame2"));
    frame->setToolTip(QStringLiteral(" Sconto-Ricarico Cliente per Centro "));
    auto *frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // This second bar serves the customer rows alone. Its tools have the same names as two of the
    // main bar's, so its clicks go to `customerTool` and not to `onToolClick`.
    ActiveBar31 = new ui::CommandBar(frame);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &customerBand = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    customerBand.addTool(QStringLiteral("Crea"), ui::ButtonTool);
    customerBand.addTool(QStringLiteral("Cancella"), ui::ButtonTool);
    frameLayout->addWidget(ActiveBar31);
    frameLayout->addStretch(1);
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) { customerTool(tool); });
    DatMov = addDataControl(QStringLiteral("DatMov"));
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("CODICE_CF"), QStringLiteral("Cod.Cli.")},
                       {QStringLiteral("SCON_RICAR"), QStringLiteral("Sc./Ric. %"), QStringLiteral("#,###.#0")},
                       {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    setPage(nullptr, 0);

    // The boxes for types and costs are not in this table because their fields change with the
    // scroll bar.
    const QList<QPair<ui::MaskEdBox *, QString>> bound = {
        {Text1, QStringLiteral("CODICE")},           {MaskEdBox1, QStringLiteral("DESCRIZION")},
        {MaskEdBox15, QStringLiteral("PCPART")},     {MaskEdBox16, QStringLiteral("ANALIT")},
        {MaskEdBox17, QStringLiteral("CODCENTROC")}, {MaskEdBox18, QStringLiteral("TIPP")}};
    for (const auto &[box, field] : bound) {
        box->setDataSource(DatCC);
        box->setDataField(field);
    }
    for (ui::MaskEdBox *box : {MaskEdBox5, MaskEdBox6, MaskEdBox7, MaskEdBox8, MaskEdBox9, MaskEdBox10, MaskEdBox11,
                               MaskEdBox12, MaskEdBox13, MaskEdBox14})
        box->setDataSource(DatCC);
    // Called directly because the scroll bar's signal is connected further down, and the boxes
    // would have no field until the first scroll.
    ElabVScroll2(1);
    // This takes the boxes that exist at this point, so a new card box has to be created above it.
    // The two search boxes belong to the list and are left out.
    for (ui::MaskEdBox *box : findChildren<ui::MaskEdBox *>()) {
        if (box == MaskEdBox25 || box == MaskEdBox26)
            continue;
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { VrfSSTab0(2, *SSTab1, box); });
    }
    // the cost boxes take numbers only
    for (ui::MaskEdBox *box : {MaskEdBox6, MaskEdBox8, MaskEdBox10, MaskEdBox12, MaskEdBox14})
        connect(box, &ui::MaskEdBox::Validate, this, [box](bool &cancel) {
            if (VerifNumMask(*box, QStringLiteral("0")) != 0)
                cancel = true;
        });
    connect(MaskEdBox15, &ui::MaskEdBox::Validate, this, [this](bool &) { PCPART_Validate(); });
    connect(MaskEdBox16, &ui::MaskEdBox::Validate, this, [this](bool &) { ANALIT_Validate(); });
    connect(VScroll2, &QScrollBar::valueChanged, this, [this](int value) { VScroll2_Change(value); });

    setUpList(DatCC, GridCC, QStringLiteral("CODICE"), QStringLiteral("SELECT * FROM tbCC WHERE Codice = ?"));
    // Each completed move in the list runs the check on the centre left behind.
    connect(DatCC, &ui::DataControl::MoveComplete, this, [this](int) { checkLeftCentre(); });

    // the searches of the list: by code, or by description while the code box is blank
    const auto search = [this](ui::MaskEdBox *box, const QString &condition) {
        // The search boxes stand on the list; while the card is shown the search must not move the
        // recordset away from the centre being edited.
        if (SSTab1->currentIndex() != 0)
            return;
        QString prefix = condition;
        ElaboraRicerca(DatCC->Recordset(), box, prefix);
    };
    // `search` is a local of the constructor, so the slots keep their own copies; a reference
    // would be dead by the time the user types.
    connect(MaskEdBox25, &ui::MaskEdBox::Change, this, [this, search] {
        if (!GOptions().RicTab)
            search(MaskEdBox25, QStringLiteral("CODICE LIKE '"));
    });
    connect(MaskEdBox25, &ui::MaskEdBox::LostFocus, this, [this, search] {
        if (GOptions().RicTab && !MaskEdBox25->text().trimmed().isEmpty())
            search(MaskEdBox25, QStringLiteral("CODICE LIKE '"));
    });
    connect(MaskEdBox26, &ui::MaskEdBox::Change, this, [this, search] {
        // A text in the code box takes precedence, so the description is searched just when that
        // box is blank.
        if (!GOptions().RicTab && MaskEdBox25->text().trimmed().isEmpty())
            search(MaskEdBox26, QStringLiteral("DESCRIZION LIKE '"));
    });
    connect(MaskEdBox26, &ui::MaskEdBox::LostFocus, this, [this, search] {
        if (GOptions().RicTab && MaskEdBox25->text().trimmed().isEmpty() && !MaskEdBox26->text().trimmed().isEmpty())
            search(MaskEdBox26, QStringLiteral("DESCRIZION LIKE '"));
    });

    // the customer rows: a percentage is a number, a note at most 20 characters
    connect(GridMov, &ui::DataGrid::BeforeColUpdate, this, [this](int column, const QVariant &, bool &cancel) {
        // Column 1 is the percentage. A text that cannot be read as a number cancels the update.
        if (column == 1 && !readTypedNumber(GridMov->Text()))
            cancel = true;
        if (column == 2 && GridMov->Text().size() > 20) {
            // the note is cut to its 20 characters and written so
            const QString note = GridMov->Text().left(20);
            // The typed update is cancelled and its pending text dropped before the cut note is
            // set, so that the long text does not compete with it: of 25 characters typed, the
            // first 20 are kept.
            cancel = true;
            GridMov->discardPendingEdit();
            GridMov->Columns(2).setValue(note);
        }
    });
    connect(GridMov, &ui::DataGrid::ButtonClick, this, [this](int column) {
        if (column != 0)
            return;
        atRoutineBoundary(QString(), [&] {
            const db::RecordsetPtr rs = DatMov->Recordset();
            // The lookup starts only from a current customer row; with no rows, or when standing
            // before the first or after the last, the user gets message 5.
            if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0 || rs->Eof() || rs->Bof()) {
                informUser(DizionMsg(5));
                return;
            }
            SeekCF(QStringLiteral("C"), QStringLiteral("405"));
            DatMov->setRecordset(rs);
        });
    });

    // 160 is the same vocabulary from which `CreaCC` takes the unit of a new centre.
    DizionCmbBx(160, 1, Combo1, -1);
    setToolsToEnable({{QStringLiteral("Zavro Contabilità Analitica"), QStringLiteral("Centri di Lavoro")}});
}

void frmPrdCC::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    atRoutineExit(QString(), [&] {
        if (name == QLatin1String("Crea")) {
            CreaCC();
        } else if (name == QLatin1String("Cancella")) {
            CancCC();
        } else if (name == QLatin1String("Stampa")) {
            printListOrWindow(this, SSTab1, QStringLiteral("Centri.rpt"));
        } else if (name == QLatin1String("Immagine")) {
            if (!onRow())
                return;
            // the picture window on the centre's picture (PATHH, RETE); it can be changed
            // only from the card
            if (const auto show = windowRequest<void(const db::RecordsetPtr &, int, bool)>(QStringLiteral("VisImgArt")))
                show(rows(), 0, SSTab1->currentIndex() == 1 && rowLocked());
            // The picture window was given the recordset itself, so the row is shown again in case
            // its fields have changed.
            showRowAgain();
        } else if (name == QLatin1String("Note")) {
            if (!onRow())
                return;
            // With the lock held, the note window works on the row itself; without it, a copy of
            // the text is handed over, which cannot write back to the row.
            if (rowLocked()) {
                short mode = 3;
                short editable = -1;
                VisNote(mode, rows(), 0, editable);
            } else {
                // from the list the notes are read as stored and shown only
                QVariant note;
                rowFound(DatCC->ConnectionString(), QStringLiteral("SELECT NOTE FROM tbCC WHERE CODICE = ?"),
                         {rows()->value(QStringLiteral("CODICE"))}, &note);
                short mode = 8;
                short editable = 0;
                VisNote(mode, note.toString(), 0, editable);
            }
        } else {
            WorkWindow::onToolClick(tool);
        }
    });
}

// "Immagine" and "Note" are not switched here because both also work from the list, for viewing.
void frmPrdCC::setListTools(bool enabled)
{
    ui::Band &band = ActiveBarPrc->Bands(QStringLiteral("Principale"));
    band.Tools(QStringLiteral("Crea")).setEnabled(enabled);
    band.Tools(QStringLiteral("Cancella")).setEnabled(enabled);
}

void frmPrdCC::detailEntered()
{
    busy_ = true;
    setListTools(false);
    const db::RecordsetPtr rs = rows();
    // `findText` compares the whole text, case included, and gives -1 for a unit that the
    // vocabulary does not hold; the stored text is then offered to the combo as it is.
    Combo1->setCurrentIndex(Combo1->findText(rs->value(QStringLiteral("UNITA_MIS1")).toString().trimmed()));
    if (Combo1->currentIndex() < 0)
        Combo1->setEditText(rs->value(QStringLiteral("UNITA_MIS1")).toString().trimmed());
    VScroll2->setValue(1);
    // `setValue` signals only a real change. When the bar already stands on 1 nothing would rebind
    // the boxes, so it is done here in any case.
    ElabVScroll2(1);
    // The customer rows are read anew for each centre entered, since the grid may still hold those
    // of the previous one.
    QueryDB2(DatMov, QStringLiteral("tbCCSc"), QStringLiteral("CODICE = ?"), QStringLiteral("SQZ"),
             {rs->value(QStringLiteral("CODICE"))});
    busy_ = false;
}

// The unit's combo has no binding, so its text is copied to the row by hand, cut to 10 characters.
// The field is set only when it differs, and a null unit equals an empty one, so an untouched card
// stays unedited.
void frmPrdCC::takeUnit()
{
    if (!onRow())
        return;
    const QString unit = Combo1->currentText().trimmed().left(10);
    if (rows()->value(QStringLiteral("UNITA_MIS1")).toString().trimmed() != unit)
        (*rows())[QStringLiteral("UNITA_MIS1")].setValue(unit);
}

bool frmPrdCC::detailCanBeLeft()
{
    // A customer row that cannot be finished keeps the user on the card, and nothing is taken from
    // the combo yet.
    if (!leaveGridEdits())
        return false;
    takeUnit();
    // The flag stays on after the return, so that row moves made while the card closes raise no
    // warning; `listShown` turns it off.
    busy_ = true;
    return true;
}

void frmPrdCC::beforeUnloadSave()
{
    takeUnit();
}

void frmPrdCC::listShown()
{
    setListTools(true);
    busy_ = false;
    // Run at once so that the remembered type, cost and unit include what was changed on the card.
    // When the list still stands on the same centre the keys are equal and no warning comes until
    // the user moves on.
    checkLeftCentre();
}

// Works one move behind: the values remembered at the last call belong to the centre being left,
// those read now to the one just reached. Moving from centre 3, which has no unit, to centre 4
// gives message 469 with the code 3.
void frmPrdCC::checkLeftCentre()
{
    const db::RecordsetPtr rs = rows();
    // The check keeps still while code moves the rows (`busy_`, or the tag "X" set by `CreaCC`),
    // while the card is shown, and when there are no rows to read.
    if (busy_ || GridCC->Tag() == QLatin1String("X") || SSTab1->currentIndex() != 0 || !rs ||
        rs->State() != db::adStateOpen || rs->RecordCount() == 0)
        return;
    const QVariant left = shownKey_;
    const QVariant type = shownType_, cost = shownCost_, unit = shownUnit_;
    if (!onRow()) {
        // With no current row the memory is emptied, so the next centre reached starts afresh and
        // no warning is given for the one before.
        shownKey_ = QVariant();
        return;
    }
    // The memory is renewed before the message is shown, so a further call meanwhile finds equal
    // keys and does not repeat the warning.
    shownKey_ = rs->value(QStringLiteral("CODICE"));
    shownType_ = rs->value(QStringLiteral("TIPOLAV1"));
    shownCost_ = rs->value(QStringLiteral("COSTOL1"));
    shownUnit_ = rs->value(QStringLiteral("UNITA_MIS1"));
    if (left.isNull() || left == shownKey_)
        return;
    if (const int message = workCentreWarning(type, cost, unit))
        informUser(DizionMsg(message) + QStringLiteral("\n\n") + DizionMsg(11210) + left.toString() +
                   QStringLiteral("]"));
}

// Binds the five pairs of boxes to consecutive numbered fields from `first` on: 1 gives `TIPOLAV1`
// to `TIPOLAV5`, 6 gives `TIPOLAV6` to `TIPOLAV10`, and likewise for `COSTOL`. The label's message
// tells the two halves apart.
void frmPrdCC::ElabVScroll2(int first)
{
    ui::MaskEdBox *types[] = {MaskEdBox5, MaskEdBox7, MaskEdBox9, MaskEdBox11, MaskEdBox13};
    ui::MaskEdBox *costs[] = {MaskEdBox6, MaskEdBox8, MaskEdBox10, MaskEdBox12, MaskEdBox14};
    for (int i = 0; i < 5; ++i) {
        types[i]->setDataField(QStringLiteral("TIPOLAV") + QString::number(first + i));
        costs[i]->setDataField(QStringLiteral("COSTOL") + QString::number(first + i));
    }
    Label5->setText(DizionMsg(first == 1 ? 798 : 799));
}

void frmPrdCC::VScroll2_Change(int value)
{
    atRoutineBoundary(QStringLiteral("Sect. VScroll2_Change()"), [&] { ElabVScroll2(value == 2 ? 6 : 1); });
}

void frmPrdCC::PCPART_Validate()
{
    // An account that is present is looked up each time the box is validated, even if unchanged; a
    // blank one only when the user has just emptied it.
    if (SSTab1->currentIndex() != 1 || (MaskEdBox15->text().trimmed().isEmpty() && !MaskEdBox15->DataChanged()))
        return;
    atRoutineBoundary(QString(), [&] {
        QString classText = QStringLiteral("***");
        QString field = QStringLiteral("CODCONTO");
        SeekPConti(MaskEdBox15, classText, field);
        // The lookup may have replaced the text from code, so the box is marked as changed for its
        // binding.
        MaskEdBox15->setDataChanged(true);
    });
}

void frmPrdCC::ANALIT_Validate()
{
    // Unlike `PCPART_Validate`, this writes to the row itself, so it also needs the lock, and it
    // runs only for a text that is new and not blank.
    if (SSTab1->currentIndex() != 1 || !rowLocked() || MaskEdBox16->text().trimmed().isEmpty() ||
        !MaskEdBox16->DataChanged())
        return;
    atRoutineBoundary(QString(), [&] {
        // the typed beginning narrows the analytic accounts; only letters and digits make
        // the condition, so that a typed text can never change the statement
        static const QRegularExpression accountPrefix(QStringLiteral("^[0-9A-Za-z]{1,6}$"));
        const QString typed = MaskEdBox16->text().trimmed();
        // Typing `41` gives `CodConto LIKE '41%'`. A text with other characters, or with more than
        // six, gives an empty condition and so does not narrow the accounts.
        const QString condition = accountPrefix.match(typed).hasMatch()
                                      ? QStringLiteral("CodConto LIKE '") + typed + QStringLiteral("%'")
                                      : QString();
        (*rows())[QStringLiteral("ANALIT")].setValue(typed.left(6));
        // The lookup is handed `DatCC` and not the box, so the typed beginning is put in the row
        // before it and the row is shown again after it.
        SeekXPConti(3, condition, DatCC, nullptr, this);
        showRowAgain();
        // Fewer than six characters mean that no full account came out of the lookup; on a yes to
        // message 230 the field is emptied, otherwise the short text stays.
        if (MaskEdBox16->text().trimmed().size() < 6 &&
            ui::MsgBox(DizionMsg(230), ui::vbQuestion | ui::vbYesNo, QStringLiteral("Zavro")) == ui::vbYes) {
            (*rows())[QStringLiteral("ANALIT")].setValue(QString());
            showRowAgain();
        }
    });
}

void frmPrdCC::customerTool(ui::Tool *tool)
{
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        // Customer rows belong to the centre on the card, so they can be added or deleted only
        // while that centre is locked.
        if (!rowLocked() || !rs || rs->State() != db::adStateOpen)
            return;
        if (tool->Name() == QLatin1String("Crea")) {
            // The new row carries the centre's code, which is what ties it to this centre in the
            // query of `detailEntered`.
            if (AggRecAdo(2, rs, QStringLiteral("CODICE"), rows()->value(QStringLiteral("CODICE"))) != 0)
                return;
            rs->MoveLast();
            DatMov->setRecordset(rs);
        } else if (tool->Name() == QLatin1String("Cancella")) {
            if (rs->RecordCount() == 0 || rs->Eof() || rs->Bof()) {
                informUser(DizionMsg(5));
                return;
            }
            if (!confirmOperation())
                return;
            short flag = 0;
            if (BlockDBAdo(BlockDelete, rs, QString(), flag) != 0)
                return;
            rs->Requery();
            // `MoveLast` needs a row to go to, and the row deleted may have been the last one
            // left.
            if (rs->RecordCount() > 0)
                rs->MoveLast();
            DatMov->setRecordset(rs);
        }
    });
}

void frmPrdCC::CreaCC()
{
    const db::RecordsetPtr rs = rows();
    if (!rs)
        return;
    // The tag silences `checkLeftCentre` while the new row is added. It is taken off before the
    // result is looked at, so a refused insert does not leave the check switched off.
    GridCC->setTag(QStringLiteral("X"));
    // the first unit of the vocabulary whose first key is 0, in the user's language
    QString unit;
    QString key2;
    int key1 = 0;
    const QString first = ElabLingArt(160, unit, key2, key1);
    // The unit is cut to 10 characters here, as in `takeUnit`.
    const int failed = AggRecAdo(2, rs, QStringLiteral("UNITA_MIS1"), first.left(10));
    GridCC->setTag(QString());
    if (failed != 0)
        return;
    // The new centre becomes the remembered one, so that the jump to it does not count as leaving
    // the centre that was current before.
    shownKey_ = rs->value(QStringLiteral("CODICE"));
    openNewRow(MaskEdBox1);
}

void frmPrdCC::CancCC()
{
    if (!onRow()) {
        informUser(DizionMsg(5));
        return;
    }
    const QVariant centre = rows()->value(QStringLiteral("CODICE"));
    // The use by a phase is tested before the user is asked to confirm, and message 466 names the
    // phase found.
    if (const QVariant schema = phaseUsingWorkCentre(DatCC->ConnectionString(), centre); !schema.isNull()) {
        informUser(DizionMsg(466) + QStringLiteral(" ") + schema.toString() + QStringLiteral("!"));
        return;
    }
    if (!confirmOperation())
        return;
    deleteWorkCentre(DatCC->ConnectionString(), centre);
    const db::RecordsetPtr rs = rows();
    // The delete ran on a connection of its own, so this recordset still holds the row until
    // `Requery`. The flag covers the moves up to `setRecordset`, which would otherwise be taken
    // for the user leaving the deleted centre.
    busy_ = true;
    rs->Requery();
    forgetBookmark();
    if (rs->RecordCount() > 0 && !GOptions().FastExe)
        rs->MoveLast();
    DatCC->setRecordset(rs);
    busy_ = false;
    // The checks were held off during the moves, so the key is renewed by hand; left as it was,
    // the next move would warn about a centre that no longer exists.
    shownKey_ = onRow() ? rs->value(QStringLiteral("CODICE")) : QVariant();
}
