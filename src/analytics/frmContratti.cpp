/*
 * Edits contracts with a periodicity and generates budget data from those marked to run. The list
 * and the detail share the header row given by rows(), while DatMovv holds the rows of the open
 * contract, loaded by NUMERO in detailEntered. The periodicity options and the month-end box are
 * not bound: detailEntered sets them from the header, and their click handlers write them back.
 * RUN marks are switched in the list by GridMov_ButtonClick and later read by EseccBud, which
 * passes the work to generateMarkedContracts.
 */
#include "analytics/frmContratti.h"

#include "analytics/BudgetRowCells.h"
#include "analytics/engine/ContractBudget.h"
#include "core/ErrorBox.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/TabGuard.h"
#include "lookup/DedicatedLists.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ListPrint.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

// The band name is the same in both toolbars, and each has a tool called Cancella, so onToolClick
// has to look at the bar as well as the name.
const QString principale = QStringLiteral("Principale");

// The contracts left out of a run because their periodicity code is none of the five.
constexpr int msgContractsWithoutPeriod = 10020;

// The stored periodicity codes in the order of the options.
constexpr short periodCodes[] = {1, 2, 3, 6, 12};

} // namespace

// Builds the list page, then the detail page with its own toolbar, then the connections. The
// handlers use these controls directly, so they are connected last.
frmContratti::frmContratti(QWidget *parent)
    : MasterDataWindow(QStringLiteral("frmContratti"), QStringLiteral("Contratti"), parent)
{
    ActiveBar22 = addToolbar(QStringLiteral("ActiveBar22"),
                             {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Evasione"),
                              QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    DatMov = addDataControl(QStringLiteral("DatMov"));
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("RUN"), QStringLiteral("Run"), QStringLiteral("Yes/No")},
                       {QStringLiteral("NUMERO"), QStringLiteral("Num.")},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                       {QStringLiteral("CONTRATTO"), QStringLiteral("Descrizione")},
                       {QStringLiteral("PERIODO"), QStringLiteral("Periodo")}});
    // Makes the RUN cell a button: its click reaches GridMov_ButtonClick, which switches the mark
    // without opening the contract.
    GridMov->Columns(0).setButton(true);

    setPage(SSTab1, 1);
    Text1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text1"), QStringLiteral("Numero"));
    Text1->setReadOnly(true);
    MaskEdBox1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"), QStringLiteral("Data"));
    MaskEdBox1->setMask(QStringLiteral("##-##-##"));
    MaskEdBox2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"), QStringLiteral("Descrizione"));
    MaskEdBox2->setMaxLength(50);
    Frame1 = addControl<QGroupBox>(QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral(" Periodicità "));
    Option1 = addOption(Frame1, QStringLiteral("Option1"), QStringLiteral("Annuale"));
    Option2 = addOption(Frame1, QStringLiteral("Option2"), QStringLiteral("Semestrale"));
    Option3 = addOption(Frame1, QStringLiteral("Option3"), QStringLiteral("Trimestrale"));
    Option4 = addOption(Frame1, QStringLiteral("Option4"), QStringLiteral("Bimestrale"));
    Option5 = addOption(Frame1, QStringLiteral("Option5"), QStringLiteral("Mensile"));
    Check1 = addControl<QCheckBox>(QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("+ Fine mese"));
    Check1->setToolTip(QStringLiteral("Se attivo, la Data di Competenza viene portata a fine mese ..."));
    DatMovv = addDataControl(QStringLiteral("DatMovv"));
    GridMovv = addGrid(QStringLiteral("GridMovv"), DatMovv,
                       {{QStringLiteral("CODCONTO"), QStringLiteral("Codice")},
                        {QStringLiteral("DESCR1"), QStringLiteral("Voce di Spesa/Ricavo")},
                        {QStringLiteral("CODCENTROC"), QStringLiteral("Cod.")},
                        {QStringLiteral("CENTRO"), QStringLiteral("Centro")},
                        {QStringLiteral("DATACONS"), QStringLiteral("Data Comp."), QStringLiteral("0#-##-##")},
                        {QStringLiteral("PREZZ_VEND"), QStringLiteral("Totale"), QStringLiteral("#,###.#0")},
                        {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    Label2 = addLabelledControl<QLabel>(QStringLiteral("Label2"), QStringLiteral("Tipo Voce:"));
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("PdC Analitico"),
                                                             QStringLiteral("Centri C/R"), QStringLiteral("Cancella")});
    ActiveBar21->Bands(principale)
        .Tools(QStringLiteral("PdC Analitico"))
        .setToolTipText(QStringLiteral("Piano dei Conti Analitico"));
    ActiveBar21->Bands(principale)
        .Tools(QStringLiteral("Centri C/R"))
        .setToolTipText(QStringLiteral("Centri di Costo/Ricavo"));
    // the lower toolbar belongs to the detail, under the rows
    layout()->removeWidget(ActiveBar21);
    // Putting the toolbar in the page's layout makes it a child of that page, so it is hidden
    // whenever the list is showing.
    SSTab1->widget(1)->layout()->addWidget(ActiveBar21);
    setPage(nullptr, 0);

    const QList<QPair<ui::MaskEdBox *, QString>> bound = {{Text1, QStringLiteral("NUMERO")},
                                                          {MaskEdBox1, QStringLiteral("DATA")},
                                                          {MaskEdBox2, QStringLiteral("CONTRATTO")}};
    for (const auto &[box, field] : bound) {
        box->setDataSource(DatMov);
        box->setDataField(field);
        // A plain copy of the pointer, because C++17 does not allow a lambda to capture a
        // structured binding such as box.
        ui::MaskEdBox *b = box;
        connect(b, &ui::MaskEdBox::LostFocus, this, [this, b] { VrfSSTab0(2, *SSTab1, b); });
    }
    // NUMERO identifies a contract in the list and also links its rows in tbXContt.
    setUpList(DatMov, GridMov, QStringLiteral("NUMERO"), QStringLiteral("SELECT * FROM tbXCont WHERE NUMERO = ?"));

    // A result of 0 from the date check keeps the focus in the box until the date is acceptable.
    connect(MaskEdBox1, &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (VerifData(*MaskEdBox1, 0, 0, 0) == 0)
            cancel = true;
    });
    const QList<QRadioButton *> options{Option1, Option2, Option3, Option4, Option5};
    // The position of an option selects its stored code: Option4 is index 3 and writes 6. optionOf
    // reads the same two lists the other way, so their order must stay in step.
    for (int i = 0; i < options.size(); ++i)
        connect(options[i], &QRadioButton::clicked, this, [this, i] { Option12345(periodCodes[i]); });
    // The clicked signal does not fire for setChecked, so detailEntered can show the stored value
    // without writing it back. The field is written only in the detail and under the row's lock.
    connect(Check1, &QCheckBox::clicked, this, [this](bool checked) {
        atRoutineBoundary(QStringLiteral("Sect. Check1_Click()"), [&] {
            if (SSTab1->currentIndex() == 1 && rowLocked() && onRow())
                (*rows())[QStringLiteral("FINEMESE")].setValue(checked ? 1 : 0);
            VrfSSTab0(2, *SSTab1, Check1);
        });
    });
    connect(GridMov, &ui::DataGrid::ButtonClick, this, &frmContratti::GridMov_ButtonClick);
    connect(DatMovv, &ui::DataControl::MoveComplete, this, [this](int reason) {
        if (reason == db::adRsnDelete)
            Label2->clear(); // a row just deleted is no current row
        else
            showRowKind();
    });
    // Typing in the rows: the date, the amount and the note; account and centre come from
    // the pickers. An empty date of competence takes the contract's date.
    installBudgetRowCells(GridMovv, 10, [this] {
        // Read each time a date is needed, so it follows a change to the contract's date; without
        // a current contract the result is empty.
        const db::RecordsetPtr header = rows();
        return header && onRow() ? header->value(QStringLiteral("DATA")).toString() : QString();
    });
    setToolsToEnable({{QStringLiteral("Budget"), QStringLiteral("Contratti ...")}});
}

// Runs the command named by the tool, with settle as the closing step common to all of them. Names
// not handled here go to the base window.
void frmContratti::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    // Restores the pointer for every command, which EseccBud relies on when it returns early under
    // the hourglass. It also enables the clicked tool again, unless the command has closed the
    // window.
    const auto settle = [&] {
        ui::setMousePointerDefault();
        // the tools of the list stay disabled while the detail holds the contract
        if (!unloaded() && (SSTab1->currentIndex() == 0 || tool->bar() == ActiveBar21))
            tool->setEnabled(true);
    };
    atRoutineExitSettling(QString(), settle, [&] {
        if (name == QLatin1String("Crea")) {
            CreaContratto();
        } else if (name == QLatin1String("Evasione")) {
            // Disabled for the duration, so a second click cannot start another run; settle
            // enables it again.
            tool->setEnabled(false);
            EseccBud();
        } else if (name == QLatin1String("Stampa")) {
            printListOrWindow(this, SSTab1, QStringLiteral("Contratti.rpt"));
        } else if (name == QLatin1String("PdC Analitico")) {
            SeekXPConti(2, QString(), DatMov, DatMovv, this);
            // The new account may be of the other type, so the label is refreshed. Choosing a
            // centre does not need this.
            showRowKind();
        } else if (name == QLatin1String("Centri C/R")) {
            SeekXCdC(0, DatMovv, this);
        } else if (name == QLatin1String("Cancella")) {
            // The lower bar deletes one row of the open contract, the upper one deletes the entire
            // contract.
            if (tool->bar() == ActiveBar21) {
                CancRigaContratto();
            } else {
                tool->setEnabled(false);
                CancContratto();
            }
        } else {
            WorkWindow::onToolClick(tool);
        }
    });
}

// Only the commands that work on the list are switched; Stampa and Uscita remain available in the
// detail.
void frmContratti::setListTools(bool enabled)
{
    ui::Band &band = ActiveBar22->Bands(principale);
    for (const QString &tool : {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Evasione")})
        band.Tools(tool).setEnabled(enabled);
}

// Finds the option for a stored code: 12 gives Option5. A code outside the five gives null, and
// callers must expect that.
QRadioButton *frmContratti::optionOf(int periodo) const
{
    const QList<QRadioButton *> options{Option1, Option2, Option3, Option4, Option5};
    for (int i = 0; i < options.size(); ++i)
        if (periodCodes[i] == periodo)
            return options[i];
    return nullptr;
}

void frmContratti::detailEntered()
{
    setListTools(false);
    const db::RecordsetPtr rs = rows();
    // Cleared first, so a contract with an unknown periodicity shows no option instead of the one
    // left by the previous contract.
    clearOptions(Frame1);
    if (QRadioButton *option = optionOf(rs->value(QStringLiteral("PERIODO")).toInt()))
        option->setChecked(true);
    Check1->setChecked(rs->value(QStringLiteral("FINEMESE")).toInt() != 0);
    // Loads only this contract's rows, in SQZ order. It must run each time the detail opens, since
    // DatMovv may still hold those of another contract.
    QueryDB2(DatMovv, QStringLiteral("tbXContt"), QStringLiteral("NUMERO = ?"), QStringLiteral("SQZ"),
             {rs->value(QStringLiteral("NUMERO"))});
    showRowKind();
}

// An edit still open in the rows grid is finished first, and its outcome decides whether the page
// may change.
bool frmContratti::detailCanBeLeft()
{
    return leaveGridEdits(SSTab1->widget(1));
}

// The same step on closing, but the result is not used, since this method has no way to keep the
// window open.
void frmContratti::beforeUnloadSave()
{
    leaveGridEdits(SSTab1->widget(1));
}

void frmContratti::listShown()
{
    setListTools(true);
}

// The label is emptied when there is no current row or when TIPOCONTO is neither 1 nor 2. State
// and position are tested before the field is read, because an empty or closed recordset has no
// value to give.
void frmContratti::showRowKind()
{
    const db::RecordsetPtr rs = DatMovv->Recordset();
    QString kind;
    if (rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Eof() && !rs->Bof()) {
        const int tipoConto = rs->value(QStringLiteral("TIPOCONTO")).toInt();
        if (tipoConto == 1 || tipoConto == 2)
            kind = DizionMsg(tipoConto == 1 ? 917 : 918);
    }
    Label2->setText(kind);
}

void frmContratti::Option12345(short periodo)
{
    atRoutineBoundary(QStringLiteral("Sect. Option12345()"), [&] {
        // The periodicity may be written only in the open detail, on a real row, while this window
        // holds its lock.
        if (SSTab1->currentIndex() != 1 || !rowLocked() || !onRow())
            return;
        const db::RecordsetPtr rs = rows();
        // Choosing the current periodicity again writes nothing, so the row is not marked as
        // changed.
        if (rs->value(QStringLiteral("PERIODO")).toInt() != periodo)
            (*rs)[QStringLiteral("PERIODO")].setValue(periodo);
        VrfSSTab0(2, *SSTab1, Frame1);
    });
}

// Stores a contract with default values at once and then opens it, so the detail works on a row
// that already exists in the table.
void frmContratti::CreaContratto()
{
    const db::RecordsetPtr rs = rows();
    if (!rs)
        return;
    short flag = 0;
    if (BlockDBAdo(BlockAppend, rs, QString(), flag) != 0)
        return;
    // a new contract is annual and not marked to run
    (*rs)[QStringLiteral("DATA")].setValue(GSession().DataLavoro);
    (*rs)[QStringLiteral("CONTRATTO")].setValue(GOptions().AutoCda);
    (*rs)[QStringLiteral("PERIODO")].setValue(1);
    (*rs)[QStringLiteral("RUN")].setValue(0);
    rs->Update();
    // The new contract is taken to be the last row of the list, and it has to be current before
    // openNewRow is called.
    rs->MoveLast();
    // The selection covers the full 50 characters of the description, so typing replaces the
    // default name.
    if (openNewRow(MaskEdBox2))
        MaskEdBox2->setSelection(0, 50);
}

void frmContratti::GridMov_ButtonClick(int column)
{
    atRoutineBoundary(QStringLiteral("Sect. GridMov_ButtonClick()"), [&] {
        if (!onRow()) {
            informUser(DizionMsg(5));
            return;
        }
        if (!GridMovv->AllowUpdate())
            return;
        if (column == 0) {
            const db::RecordsetPtr rs = rows();
            // A marked contract goes to 0 and an unmarked one to -1. Code that reads RUN must
            // therefore test for non-zero and not for 1, as EseccBud does.
            AggRecAdo(1, rs, QStringLiteral("RUN"), rs->value(QStringLiteral("RUN")).toInt() != 0 ? 0 : -1);
        }
        GridMov->setFocus();
    });
}

// Deletes the current row of the open contract and leaves its header as it is.
void frmContratti::CancRigaContratto()
{
    const db::RecordsetPtr rs = DatMovv->Recordset();
    if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0 || rs->Eof() || rs->Bof()) {
        informUser(DizionMsg(5));
        return;
    }
    if (!confirmOperation())
        return;
    GridMovv->setTag(QStringLiteral("X"));
    atRoutineBoundary(QStringLiteral("Sect. CancRigaContratto()"), [&] {
        short flag = 0;
        if (BlockDBAdo(BlockDelete, rs, QString(), flag) != 0)
            return;
        // After the reload the last row becomes current. If the deleted row was the only one,
        // there is nothing to move to.
        rs->Requery();
        if (rs->RecordCount() > 0)
            rs->MoveLast();
        ActiveBar21->setFocus();
    });
    // Placed outside the routine so that the mark is removed also when the deletion is refused and
    // the inner function returns early.
    GridMovv->setTag(QString());
}

// The contract's rows and its header go together, in one transaction under the header's
// lock: a contract another user holds is refused (the holder named) and a failure keeps
// both.
void frmContratti::CancContratto()
{
    if (!onRow()) {
        informUser(DizionMsg(5));
        return;
    }
    if (!confirmOperation())
        return;
    ui::setMousePointerHourglass();
    // Kept in a variable because both deletions need it after the list's row may have changed.
    const QVariant number = rows()->value(QStringLiteral("NUMERO"));
    // A connection of its own, so the transaction covers these two deletions and nothing that the
    // window has open.
    auto contab = std::make_shared<db::Connection>();
    contab->Open(DatMov->ConnectionString());
    db::RecordsetPtr header;
    short lockFlag = 0;
    // A result of 0 means that the header is locked and the transaction on contab is open, which
    // is why only a commit follows. With any other result both deletions are skipped.
    if (BlockRdAdoXX(contab, header, QStringLiteral("SELECT NUMERO FROM tbXCont WHERE NUMERO = ?"), lockFlag,
                     {number}) == 0) {
        try {
            // The rows go before the header, so no row is ever left pointing to a contract already
            // removed.
            contab->Execute(QStringLiteral("DELETE FROM tbXContt WHERE NUMERO = ?"), {number});
            contab->Execute(QStringLiteral("DELETE FROM tbXCont WHERE NUMERO = ?"), {number});
            contab->CommitTrans();
            lockFlag = 0;
        } catch (const std::exception &e) {
            // The error is copied before the database is used again, as later calls could replace
            // its details.
            const PendingError error = PendingError::from(e);
            QString where = QStringLiteral("CancContratto()");
            ElencoBlocchiDB(contab.get(), error.Number, lockFlag, where, error.Description);
            // Checked because the transaction may already have ended by this point.
            if (contab->inTransaction())
                contab->RollbackTrans();
        }
    }
    // The recordset is released before the connection it was opened on is closed.
    header.reset();
    contab->Close();
    const db::RecordsetPtr rs = rows();
    // The deletion was made on another connection, so the list learns of it only by reading again.
    // This also runs after a refusal and then shows the current state.
    rs->Requery();
    forgetBookmark();
    // With FastExe on, the move to the last row is skipped.
    if (rs->RecordCount() > 0 && !GOptions().FastExe)
        rs->MoveLast();
    ui::setMousePointerDefault();
}

// Generates the budget for the marked contracts after a confirmation. The early returns leave the
// hourglass on, because settle in onToolClick restores the pointer.
void frmContratti::EseccBud()
{
    ui::setMousePointerHourglass();
    const db::RecordsetPtr rs = rows();
    if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0) {
        informUser(DizionMsg(4));
        return;
    }
    // the marks as they are stored now
    rs->Requery();
    // Stays an invalid variant until a marked contract is found, so the test below can tell that
    // none is marked without reserving a contract number for it.
    QVariant first;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        if (rs->value(QStringLiteral("RUN")).toInt() != 0) {
            first = rs->value(QStringLiteral("NUMERO"));
            break;
        }
    if (!first.isValid()) {
        if (rs->RecordCount() > 0)
            rs->MoveFirst();
        informUser(DizionMsg(657));
        return;
    }
    ui::setMousePointerDefault();
    // Any answer other than Yes leaves everything as it was, including the marks.
    if (ui::MsgBox(DizionMsg(678), ui::vbQuestion | ui::vbYesNo, QStringLiteral("Zavro")) != ui::vbYes)
        return;
    ui::setMousePointerHourglass();
    // The run receives a connection string and the first marked number, not the open recordset. It
    // works on what is stored, and the list has to be read again afterwards.
    const ContractRun run = generateMarkedContracts(DatMov->ConnectionString(), first.toInt());
    rs->Requery();
    // Puts the list back on the first marked contract, since the reload has lost the position.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        if (rs->value(QStringLiteral("NUMERO")) == first)
            break;
    ui::setMousePointerDefault();
    QString end = DizionMsg(43);
    // Contracts left out are listed on a second line: numbers 4 and 9 are shown as "4, 9". When
    // there are none, only the closing message appears.
    if (!run.badPeriod.isEmpty()) {
        QStringList numbers;
        for (int n : run.badPeriod)
            numbers << QString::number(n);
        end += u'\n' + DizionMsg(msgContractsWithoutPeriod) + u' ' + numbers.join(QStringLiteral(", "));
    }
    informUser(end);
}
