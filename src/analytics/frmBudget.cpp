/*
 * Builds and drives a window that lists, filters and edits the rows of tbXBudget in one grid.
 * selection() turns the criteria boxes into a condition with bound values and an order, Esegui()
 * reopens DatBud with them, and the toolbar commands act on the recordset DatBud then holds. Moves
 * in that recordset reach DatBud_MoveComplete(), which sets the combo CR from TIPOCONTO, while a
 * choice in the combo is written back by ActiveBar31_ComboSelChange(). Commands that change or
 * replace the rows first call leaveGridEdits() and stop when it returns false.
 */
#include "analytics/frmBudget.h"

#include "analytics/AnalyticsOpeners.h"
#include "analytics/BudgetRowCells.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/MasterDataWindow.h"
#include "lookup/DedicatedLists.h"
#include "lookup/SeekXXXSql.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Numbers.h"
#include "platform/vb/VbError.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{

const QString principale = QStringLiteral("Principale");

// The date of competence as a date, in statements (the data layer's date function).
QString competenceDate()
{
    // DATACONS is text of eight digits without separators, so it is cut up and rejoined before
    // conversion: '05032024' becomes '05/03/2024'. The style number from GLocale() then decides
    // how the server reads the first two pairs.
    return QStringLiteral("CONVERT(datetime, CONCAT(Substring(DATACONS, 1, 2), '/', Substring(DATACONS, 3, 2), '/', "
                          "Substring(DATACONS, 5, 4)), ") +
           QString::number(GLocale().StileDataSql) + u')';
}

// A date box's text (read through "0#-##-##" in the user's order) as the statements
// compare it: a bound value in the year-first form, read by the date function whatever the
// installation's date style. A text that is no date is a type mismatch.
QString selectionDate(const ui::MaskEdBox &box)
{
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    // The leading 0 of the pattern restores a zero lost when the text is taken as a number: 010324
    // becomes 01-03-24, which a day-first locale reads as 1 March 2024.
    const QDate date = vb::CDate(vb::Format(box.ClipText().trimmed(), QStringLiteral("0#-##-##"), locale), locale);
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The style number of the year-first form of the bound dates.
constexpr int yearFirstStyle = 23;

// The listed rows are deleted by their keys, so many in each statement.
constexpr int keysPerDelete = 200;

} // namespace

frmBudget::frmBudget(QWidget *parent)
    : WorkWindow(QStringLiteral("frmBudget"), QStringLiteral("Gestione Budget"), parent)
{
    ActiveBar21 =
        addToolbar(QStringLiteral("ActiveBar21"),
                   {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Scarica"), QStringLiteral("|"),
                    QStringLiteral("BI"), QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    ui::Band &top = ActiveBar21->Bands(principale);
    top.Tools(QStringLiteral("Crea")).setToolTipText(QStringLiteral("Crea Voce di Spesa/Ricavo"));
    top.Tools(QStringLiteral("Cancella")).setToolTipText(QStringLiteral("Cancella Voce"));
    top.Tools(QStringLiteral("Scarica")).setToolTipText(QStringLiteral("Scarica Budget (non più necessari)"));
    top.Tools(QStringLiteral("BI")).setCaption(QStringLiteral("Business Intelligence"));
    top.Tools(QStringLiteral("Stampa")).setToolTipText(QStringLiteral("Stampa Movimenti"));
    MaskEdBox1 =
        addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"), QStringLiteral("Voce di Spesa/Ricavo"));
    MaskEdBox1->setMask(QStringLiteral("######"));
    MaskEdBox2 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"));
    MaskEdBox2->setMask(QStringLiteral("######"));
    Text1 = addLabelledControl<QLineEdit>(QStringLiteral("Text1"), QStringLiteral("Centro di Costo"));
    Command1 = addControl<QPushButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("..."));
    Frame2 = addControl<QGroupBox>(QStringLiteral("Frame2"));
    Frame2->setTitle(QStringLiteral(" Tipo di Conto "));
    Option1 = addOption(Frame2, QStringLiteral("Option1"), QStringLiteral("Costo"));
    Option2 = addOption(Frame2, QStringLiteral("Option2"), QStringLiteral("Ricavo"));
    Option3 = addOption(Frame2, QStringLiteral("Option3"), QStringLiteral("Entrambi"));
    // With this default, selection() adds no condition on TIPOCONTO.
    Option3->setChecked(true);
    MaskEdBox5 =
        addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox5"), QStringLiteral("Da data ..... a data"));
    MaskEdBox5->setMask(QStringLiteral("##-##-##"));
    MaskEdBox6 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox6"));
    MaskEdBox6->setMask(QStringLiteral("##-##-##"));
    MaskEdBox3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"), QStringLiteral("Mesi"));
    MaskEdBox3->setMask(QStringLiteral("##"));
    MaskEdBox3->setToolTipText(QStringLiteral("Mesi da esplodere"));
    Combo2 = addLabelledControl<QComboBox>(QStringLiteral("Combo2"), QStringLiteral("Ordinamento"));
    Combo2->addItems({QStringLiteral("Voce di Spesa"), QStringLiteral("Centro di Costo"), QStringLiteral("per Data")});
    DatBud = addDataControl(QStringLiteral("DatBud"));
    const QString amount = QStringLiteral("#,###.#0");
    GridBud = addGrid(QStringLiteral("GridBud"), DatBud,
                      {{QStringLiteral("CODCONTO"), QStringLiteral("Codice")},
                       {QStringLiteral("DESCR1"), QStringLiteral("Voce di Spesa/Ricavo")},
                       {QStringLiteral("CODCENTROC"), QStringLiteral("Cod.")},
                       {QStringLiteral("CENTRO"), QStringLiteral("Centro")},
                       {QStringLiteral("DATACONS"), QStringLiteral("Data Comp."), QStringLiteral("0#-##-##")},
                       {QStringLiteral("PREZZ_VEND"), QStringLiteral("Totale"), amount},
                       {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    GridBud->setToolTip(QStringLiteral(" Elenco Voci di Spesa/Ricavo a Budget"));
    ActiveBar31 =
        addToolbar(QStringLiteral("ActiveBar31"), {QStringLiteral("PdC Analitico"), QStringLiteral("Centri")});
    ui::Band &lower = ActiveBar31->Bands(principale);
    lower.Tools(QStringLiteral("Centri")).setToolTipText(QStringLiteral("Centri C/R"));
    lower.addTool(QStringLiteral("CR"), ui::ComboBoxTool, QStringLiteral("Costo/Ricavo"));
    lower.addTool(QStringLiteral("Esegui")).setToolTipText(QStringLiteral("Applica criteri di selezione"));
    // The lower toolbar sits under the grid.
    layout()->removeWidget(ActiveBar31);
    // The cast is unchecked, so the window's layout has to remain a QBoxLayout.
    static_cast<QBoxLayout *>(layout())->addWidget(ActiveBar31);

    // Typing in the rows: the date, the amount and the note; an empty date of competence
    // takes the working date.
    installBudgetRowCells(GridBud, 20, [] { return GSession().DataLavoro; });
    connect(ActiveBar31, &ui::CommandBar::ComboSelChange, this, &frmBudget::ActiveBar31_ComboSelChange);
    connect(DatBud, &ui::DataControl::MoveComplete, this, [this](int reason) { DatBud_MoveComplete(reason); });
    connect(Command1, &QPushButton::clicked, this, &frmBudget::Command1_Click);
    connect(MaskEdBox3, &ui::MaskEdBox::Validate, this, &frmBudget::MaskEdBox3_Validate);
    for (ui::MaskEdBox *box : {MaskEdBox5, MaskEdBox6}) {
        // Eight characters are the whole mask ##-##-##, separators included, so typing replaces
        // the old date.
        connect(box, &ui::MaskEdBox::GotFocus, box, [box] { box->setSelection(0, 8); });
        // A result of 0 from VerifData cancels the validation, which keeps the focus in the date
        // box.
        connect(box, &ui::MaskEdBox::Validate, this, [box](bool &cancel) {
            if (VerifData(*box, 0, 0, -1) == 0)
                cancel = true;
        });
    }
    setToolsToEnable({{QStringLiteral("Budget"), QStringLiteral("Budget Analitici")},
                      {QStringLiteral("zToolbarC"), QStringLiteral("Budget Analitici")}});
    // No query has run yet, so this first call leaves the combo CR cleared and disabled until a
    // row becomes current.
    DatBud_MoveComplete(db::adRsnMove);
}

ui::Tool &frmBudget::costRevenueTool()
{
    return ActiveBar31->Bands(principale).Tools(QStringLiteral("CR"));
}

// True when a field of the current row can be read: the recordset exists, is open, has rows and
// stands neither before the first nor after the last. Callers test it before they touch TIPOCONTO
// or delete.
bool frmBudget::onRow() const
{
    const db::RecordsetPtr rs = DatBud->Recordset();
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof();
}

frmBudget::Selection frmBudget::selection() const
{
    // The values must be appended in the order in which their question marks enter the condition,
    // because they are matched by position.
    Selection s;
    const QString date = competenceDate();
    // Rows without a date of competence are left out, and BETWEEN includes both end dates. Column
    // and bounds are converted with different styles: the column with the installation's, the
    // bounds with the year-first one.
    s.condition = QStringLiteral("DATACONS IS NOT NULL AND RTrim(DATACONS) <> '' AND ") + date +
                  QStringLiteral(" BETWEEN CONVERT(datetime, ?, ") + QString::number(yearFirstStyle) +
                  QStringLiteral(") AND CONVERT(datetime, ?, ") + QString::number(yearFirstStyle) + u')';
    s.values << selectionDate(*MaskEdBox5) << selectionDate(*MaskEdBox6);
    const QString from = MaskEdBox1->ClipText().trimmed();
    const QString to = MaskEdBox2->ClipText().trimmed();
    // The account range counts when both ends are filled; with one end empty, the other is ignored
    // and accounts are not restricted.
    if (!from.isEmpty() && !to.isEmpty()) {
        s.condition += QStringLiteral(" AND CODCONTO >= ? AND CODCONTO <= ?");
        s.values << from << to;
    }
    // Val reads the leading number and gives 0 for an empty box, so an empty, zero or non-numeric
    // centre adds no condition.
    const double centre = vb::Val(Text1->text());
    if (centre > 0) {
        s.condition += QStringLiteral(" AND CODCENTROC = ?");
        s.values << centre;
    }
    // Rows made by CreaBudget() start with TIPOCONTO 0, so they show under Option3 but under
    // neither of the other two until a kind is chosen.
    if (Option1->isChecked())
        s.condition += QStringLiteral(" AND TIPOCONTO = 1");
    else if (Option2->isChecked())
        s.condition += QStringLiteral(" AND TIPOCONTO = 2");

    const QString desc = GOptions().Accesso ? QStringLiteral(" DESC") : QString();
    QStringList keys;
    // The date key is the converted expression, not the raw column: as text, 01122024 would sort
    // before 02012024. No choice in the combo (index -1) falls to the default, the same order as
    // the first entry.
    switch (Combo2->currentIndex()) {
    case 1:
        keys = {QStringLiteral("CODCENTROC"), QStringLiteral("CODCONTO"), date};
        break;
    case 2:
        keys = {date, QStringLiteral("CODCONTO"), QStringLiteral("CODCENTROC")};
        break;
    default:
        keys = {QStringLiteral("CODCONTO"), QStringLiteral("CODCENTROC"), date};
        break;
    }
    // In SQL a direction applies to one key, so DESC has to be added to each of the three:
    // CODCONTO DESC, CODCENTROC DESC, and so on.
    for (QString &key : keys)
        key += desc;
    s.order = keys.join(QStringLiteral(", "));
    return s;
}

void frmBudget::Esegui()
{
    atRoutineBoundary(QStringLiteral("Sect. Esegui() - [") + QString::number(GLocale().StileDataSql) + u'/' +
                          GLocale().FmtDataSep + u']',
                      [&] {
                          ui::setMousePointerHourglass();
                          // Reopening the control would replace the recordset under a cell still
                          // being edited, so a refusal here leaves the present list as it is.
                          if (!leaveGridEdits())
                              return;
                          const Selection s = selection();
                          QueryDB2(DatBud, QStringLiteral("tbXBudget"), s.condition, s.order, s.values);
                          const db::RecordsetPtr rs = DatBud->Recordset();
                          // Goes to the end of the new list unless FastExe is set; the count is
                          // tested first because an empty recordset has no last row.
                          if (rs && rs->RecordCount() > 0 && !GOptions().FastExe)
                              rs->MoveLast();
                      });
    // Placed after the boundary call so that the early return inside the lambda also restores the
    // pointer.
    ui::setMousePointerDefault();
}

void frmBudget::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    // Undoes what a command may leave behind: the hourglass and the tool disabled by Stampa. After
    // an unload the tool is not touched, since it belongs to the window.
    const auto settle = [&] {
        ui::setMousePointerDefault();
        if (!unloaded())
            tool->setEnabled(true);
    };
    atRoutineExitSettling(QString(), settle, [&] {
        if (name == QLatin1String("Crea")) {
            CreaBudget();
        } else if (name == QLatin1String("Cancella")) {
            CancVoceBudget();
        } else if (name == QLatin1String("Scarica")) {
            CancBudget();
        } else if (name == QLatin1String("Stampa")) {
            // Disabled while the report is prepared, so a second click cannot start it again;
            // settle enables it afterwards.
            tool->setEnabled(false);
            StampData listed;
            listed.control = DatBud;
            printReport(QStringLiteral("Budget.rpt"), 0, listed);
        } else if (name == QLatin1String("BI")) {
            analyticBusinessIntelligence(QStringLiteral("@/ZAVRO XJ"), QStringLiteral("SW = 3"));
        } else if (name == QLatin1String("PdC Analitico")) {
            if (leaveGridEdits())
                SeekXPConti(5, QString(), nullptr, DatBud, this);
            // The lookup may have added a row or changed the current one, so the combo CR is
            // brought in line with the row now current.
            DatBud_MoveComplete(db::adRsnMove);
        } else if (name == QLatin1String("Centri")) {
            if (leaveGridEdits())
                SeekXCdC(0, DatBud, this);
        } else if (name == QLatin1String("Esegui")) {
            Esegui();
        } else {
            // Names not handled above, Uscita among them, are passed to the base window.
            WorkWindow::onToolClick(tool);
        }
    });
}

void frmBudget::CreaBudget()
{
    const db::RecordsetPtr rs = DatBud->Recordset();
    if (!rs || !leaveGridEdits())
        return;
    short flag = 0;
    // A non-zero result means the append did not go through, so no field may be set. After it, the
    // new row takes the working date and kind 0, which the combo CR shows as no choice.
    if (BlockDBAdo(BlockAppend, rs, QString(), flag) != 0)
        return;
    (*rs)[QStringLiteral("DATACONS")].setValue(GSession().DataLavoro);
    (*rs)[QStringLiteral("TIPOCONTO")].setValue(0);
    // The two fields are pending in the new row until Update, so it has to come before the move.
    rs->Update();
    rs->MoveLast();
}

void frmBudget::CancVoceBudget()
{
    if (!onRow()) {
        informUser(DizionMsg(5));
        return;
    }
    // The question comes first, so a refusal leaves the cell being edited untouched.
    if (!confirmOperation() || !leaveGridEdits())
        return;
    const db::RecordsetPtr rs = DatBud->Recordset();
    // The tag marks the grid for the length of the delete and the requery. It is cleared after the
    // boundary call, so a delete that is refused clears it too.
    GridBud->setTag(QStringLiteral("X"));
    atRoutineBoundary(QStringLiteral("Sect. CancVoceBudget()"), [&] {
        short flag = 0;
        if (BlockDBAdo(BlockDelete, rs, QString(), flag) != 0)
            return;
        // Requery reads the rows again and loses the old position, hence the move that follows.
        rs->Requery();
        if (rs->RecordCount() > 0 && !GOptions().FastExe)
            rs->MoveLast();
    });
    GridBud->setTag(QString());
}

// The listed rows are deleted by their keys in one transaction: a row another user holds,
// or any failure, deletes none of them.
void frmBudget::CancBudget()
{
    const db::RecordsetPtr rs = DatBud->Recordset();
    // The current position does not matter here, just whether the list has rows, so onRow() is not
    // used.
    if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0) {
        informUser(DizionMsg(4));
        return;
    }
    if (ui::MsgBox(DizionMsg(529), ui::vbQuestion | ui::vbYesNo, QStringLiteral("Zavro")) != ui::vbYes)
        return;
    if (!leaveGridEdits())
        return;
    ui::setMousePointerHourglass();
    // The keys come from the open recordset, not from the criteria boxes: criteria changed since
    // the last Esegui() have no effect on what is deleted. The loop leaves the recordset past its
    // end, and the requery below gives it a position again.
    QVariantList keys;
    keys.reserve(rs->RecordCount());
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        keys << rs->value(QStringLiteral("NUMERO"));
    // A connection of its own keeps the transaction and the lock setting apart from the one DatBud
    // works on.
    db::Connection contab;
    contab.Open(DatBud->ConnectionString());
    short lockFlag = 0;
    try {
        contab.BeginTrans();
        // Stays -1 from the start of the transaction until the commit, which tells ElencoBlocchiDB
        // whether the failure fell inside it.
        lockFlag = -1;
        // With a timeout of 0 the server reports a locked row at once as an error instead of
        // waiting, and that error leads to the rollback.
        contab.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
        // With 450 keys the passes take 200, 200 and 50, since mid() returns what is left at the
        // end. The marks are built from the size of the batch, so they match its values in number.
        for (qsizetype i = 0; i < keys.size(); i += keysPerDelete) {
            const QVariantList some = keys.mid(i, keysPerDelete);
            QStringList marks(some.size(), QStringLiteral("?"));
            contab.Execute(QStringLiteral("DELETE FROM tbXBudget WHERE NUMERO IN (") +
                               marks.join(QStringLiteral(", ")) + u')',
                           some);
        }
        contab.CommitTrans();
        lockFlag = 0;
    } catch (const std::exception &e) {
        // The error is copied and handed on while the connection is still open and before the
        // rollback, which could raise an error of its own.
        const PendingError error = PendingError::from(e);
        QString where = QStringLiteral("CancBudget()");
        ElencoBlocchiDB(&contab, error.Number, lockFlag, where, error.Description);
        try {
            // BeginTrans itself may have failed, or the server may have ended the transaction
            // already, so the rollback depends on this test.
            if (contab.inTransaction())
                contab.RollbackTrans();
        } catch (const std::exception &) {
            // the transaction is gone with the connection
        }
    }
    contab.Close();
    // Runs after success and failure alike, so the list shows what the table now holds.
    rs->Requery();
    if (rs->RecordCount() > 0 && !GOptions().FastExe)
        rs->MoveLast();
    ui::setMousePointerDefault();
}

void frmBudget::Command1_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Command1_Click()"), [&] {
        QString kind = QStringLiteral("Centri di Costo");
        SeekXXXSql(kind, this);
    });
}

// The cancel argument is ignored, so the focus can leave the box; a bad value is replaced instead.
// Empty or 0 becomes 12 silently, 15 becomes 12 after a message, and 7 stays.
void frmBudget::MaskEdBox3_Validate(bool &)
{
    const double months = vb::Val(MaskEdBox3->ClipText());
    if (months == 0) {
        MaskEdBox3->setText(QStringLiteral("12"));
    } else if (months < 1 || months > 12) {
        ui::MsgBox(DizionMsg(276) + QStringLiteral(" (1-12)!"), ui::vbInformation, QStringLiteral("Zavro"));
        MaskEdBox3->setText(QStringLiteral("12"));
    }
}

void frmBudget::ActiveBar31_ComboSelChange(ui::Tool *tool)
{
    atRoutineBoundary(QStringLiteral("Sect. ActiveBar31_ComboSelChange()"), [&] {
        // Ignores other tools and a cleared choice, such as the index -1 set by
        // DatBud_MoveComplete(), so clearing the combo never writes to a row.
        if (!tool || tool->Name() != QLatin1String("CR") || tool->Text().isEmpty() || tool->CBListIndex() < 0)
            return;
        if (!onRow() || !leaveGridEdits())
            return;
        // The list counts from 0 and TIPOCONTO from 1, so the first entry is stored as 1 and the
        // second as 2.
        AggRecAdo(1, DatBud->Recordset(), QStringLiteral("TIPOCONTO"), tool->CBListIndex() + 1);
    });
}

void frmBudget::DatBud_MoveComplete(int reason)
{
    ui::Tool &combo = costRevenueTool();
    // Cleared and disabled before the tests, so that the early return below leaves no kind from
    // the previous row.
    combo.setCBListIndex(-1);
    combo.setEnabled(false);
    // a row just deleted is no current row
    if (reason == db::adRsnDelete || !onRow())
        return;
    combo.setEnabled(true);
    const QVariant kind = DatBud->Recordset()->value(QStringLiteral("TIPOCONTO"));
    // The reverse of the step in ActiveBar31_ComboSelChange(): 2 selects index 1. A null, 0 or a
    // number beyond the list leaves the combo enabled with nothing chosen.
    if (!kind.isNull() && kind.toInt() >= 1 && kind.toInt() <= combo.CBListCount())
        combo.setCBListIndex(kind.toInt() - 1);
}
