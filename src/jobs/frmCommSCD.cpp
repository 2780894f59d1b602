/*
 * Shows the payment instalments of one job in a grid and lets them be added, deleted, retyped or
 * recomputed. DatSosp feeds the grid, while DatMov holds the job row from which defaults and the
 * recomputation are taken. Toolbar clicks lead to routines that return early without a usable
 * recordset, settle the cell being typed before they change rows, then hand the recordset back to
 * DatSosp. A typed date passes GridSosp_BeforeColUpdate, which may refuse it; after a cell is
 * written, GridSosp_AfterColUpdate cuts texts, fills gaps and derives the dependent amounts. The
 * grid's Tag must hold the year before the schedule is recomputed.
 */
#include "jobs/frmCommSCD.h"

#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowPlacement.h"
#include "jobs/engine/JobSchedule.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QDate>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace
{

// The constructor adds the band under this key and setEditable finds it again by the same key.
const QString commSCDBand = QStringLiteral("Principale");

// A static inside a function exists from the first call on, so a runner can be set before any
// window is built. While it is empty, showModal uses the normal modal loop.
std::function<void(frmCommSCD &)> &commSCDModalRunner()
{
    static std::function<void(frmCommSCD &)> runner;
    return runner;
}

// The field is read as Latin-1 and the caption as UTF-8, so accented letters belong in captions
// alone.
struct CommSCDColumnDef {
    const char *field;
    const char *caption;
    double width;
};
// The position in this table is the column number, so the order must match the commSCDColumn enum:
// entry 7 is TOTXXX, which the enum calls amount. A line inserted here without renumbering the
// enum would move locks, formats and calculations to the wrong columns.
const CommSCDColumnDef commSCDColumns[] = {{"CNT", "", 400},
                                           {"NUMERO", "Num.", 800},
                                           {"NUMEROBIS", "Bis", 600},
                                           {"DATA", "Data", 900},
                                           {"TIPO", "Tipo Pagamento", 2000},
                                           {"DATA_SCAD", "Scad.", 900},
                                           {"CONTROLLO", "", 300},
                                           {"TOTXXX", "Totale", 1300},
                                           {"NUMRATA", "Rata", 500},
                                           {"VALUTA", "Valuta", 900},
                                           {"TOTVALUTA", "Totale (Valuta)", 1300},
                                           {"ACCONTO", "Acconto", 1100},
                                           {"ABBUONO", "Abbuono", 1100},
                                           {"TOTSALDO", "Saldo (Valuta)", 1300},
                                           {"NOTE", "Note", 2500}};

// The widths of the texts the grid cuts.
const std::pair<int, int> commSCDWidths[] = {{commSCDColumn::suffix, 10},
                                             {commSCDColumn::type, 30},
                                             {commSCDColumn::mark, 1},
                                             {commSCDColumn::currencyName, 30},
                                             {commSCDColumn::note, 80}};

// Nulls in these columns become 0 after a cell is written, so the grid and the amount calculations
// find a number there.
const int commSCDNumeric[] = {commSCDColumn::number,         commSCDColumn::amount,  commSCDColumn::instalment,
                              commSCDColumn::currencyAmount, commSCDColumn::advance, commSCDColumn::allowance,
                              commSCDColumn::balance};

// There is no range check: the column must be one of the enum's values, 0 to 14.
QString commSCDField(int column)
{
    return QString::fromLatin1(commSCDColumns[column].field);
}

// A date typed in a cell: six digits in the order of FmtData, or a date with separators; it
// must lie within 70 years of this year.
bool commSCDDateAccepted(const QString &typed)
{
    const QString text = typed.trimmed();
    // An empty date passes here; for DATA, GridSosp_AfterColUpdate then supplies one.
    if (text.isEmpty())
        return true;
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    // The separators are removed first, so 05/03/24 is tried as the stored form 050324. The text
    // as typed is parsed only when that reading fails.
    std::optional<QDate> date = vb::dateFromStoredText(QString(text).remove(u'-').remove(u'/'), locale);
    if (!date)
        date = vb::parseDate(text, locale);
    // A text that gave no date ends as false here. With 2024 as the current year, the years 1954
    // to 2094 are accepted.
    return date && std::abs(date->year() - QDate::currentDate().year()) <= 70;
}

} // namespace

frmCommSCD::frmCommSCD(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCommSCD"));
    setWindowTitle(QStringLiteral("Scadenzario Pagamenti"));
    resize(ui::twipsToPixelsSize(14000, 4740));
    setMinimumSize(ui::twipsToPixelsSize(14000, 4740) - QSize(8, 30));

    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(commSCDBand, ui::BandType::Toolbar);
    // The order of the addTool calls matters, because setEditable reaches Nuovo, Cancella and
    // Calcola by their positions 2, 3 and 4.
    band.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa")).setEnabled(false);
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    band.addTool(QStringLiteral("Nuovo"), ui::ButtonTool, QStringLiteral("Nuovo"));
    band.addTool(QStringLiteral("Cancella"), ui::ButtonTool, QStringLiteral("Cancella"));
    band.addTool(QStringLiteral("Calcola"), ui::ButtonTool, QStringLiteral("Calcola"))
        .setToolTipText(QStringLiteral("Ricalcola tutte le scadenze"));

    DatMov = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    DatMov->hide();
    DatSosp = new ui::DataControl(this);
    DatSosp->setObjectName(QStringLiteral("DatSosp"));
    DatSosp->setCaption(QStringLiteral("    Record  0 / 0"));
    GridSosp = new ui::DataGrid(this);
    GridSosp->setObjectName(QStringLiteral("GridSosp"));
    GridSosp->setDataSource(DatSosp);
    for (const CommSCDColumnDef &c : commSCDColumns)
        GridSosp->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption)).setWidth(c.width);
    GridSosp->setHoldLayout(true);
    // The kind is locked against typing and changes through its button, which keeps it to the
    // letters GridSosp_ButtonClick cycles through.
    GridSosp->Columns(commSCDColumn::kind).setButton(true);
    GridSosp->Columns(commSCDColumn::kind).setLocked(true);
    // The six stored digits are shown in pairs, and the leading 0 of the pattern keeps a first
    // zero: 050324 appears as 05-03-24.
    GridSosp->Columns(commSCDColumn::date).setNumberFormat(QStringLiteral("0#-##-##"));
    // the due date in the installation's order, as the stored dates beside it show
    GridSosp->Columns(commSCDColumn::due).setNumberFormat(shownDatePattern(u'-', false));
    for (int c : {commSCDColumn::amount, commSCDColumn::currencyAmount, commSCDColumn::advance,
                  commSCDColumn::allowance, commSCDColumn::balance})
        GridSosp->Columns(c).setNumberFormat(QStringLiteral("#,###.#0"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBar31);
    layout->addWidget(GridSosp, 1);
    layout->addWidget(DatSosp);

    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, &frmCommSCD::ActiveBar31_ToolClick);
    connectRecordCounter(DatSosp);
    connectGridShortcuts(GridSosp);
    // Cancelling the display stops the control's own message for every error, so the user sees at
    // most the box below. Number 383 is passed over in silence.
    for (ui::DataControl *control : {DatMov, DatSosp})
        connect(control, &ui::DataControl::Error, this,
                [](long number, const QString &description, bool &cancelDisplay) {
                    cancelDisplay = true;
                    if (number != 383)
                        ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") +
                                       description,
                                   ui::vbOKOnly);
                });
    // Error 7007 gets the response 0; for other errors the response stays as the grid passed it.
    connect(GridSosp, &ui::DataGrid::Error, this, [](long dataError, int &response) {
        if (dataError == 7007)
            response = 0;
    });
    connect(GridSosp, &ui::DataGrid::KeyPress, this, [this](int &keyAscii) { VerifGrid(*GridSosp, keyAscii); });
    connect(GridSosp, &ui::DataGrid::ButtonClick, this, &frmCommSCD::GridSosp_ButtonClick);
    connect(GridSosp, &ui::DataGrid::BeforeColUpdate, this,
            [this](int column, const QVariant &, bool &cancel) { GridSosp_BeforeColUpdate(column, cancel); });
    connect(GridSosp, &ui::DataGrid::AfterColUpdate, this, &frmCommSCD::GridSosp_AfterColUpdate);

    atRoutineExit(QStringLiteral("Form_Initialize()"), [&] {
        DizionForm(2, objectName(), this);
        IconList news{QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete")};
        ActBarIco(ActiveBar31, QString(), news, 1);
        IconList others{QStringLiteral("Calcola,Calculate"), QStringLiteral("Stampa,Print"),
                        QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar31, QString(), others, 0);
    });
}

// The runner is shared by all windows of this class, so a test that sets one has to clear it
// before another test needs the real loop.
void frmCommSCD::setModalRunner(std::function<void(frmCommSCD &)> runner)
{
    commSCDModalRunner() = std::move(runner);
}

void frmCommSCD::showModal()
{
    // With a runner the window is merely shown, and control returns when the runner ends. Nothing
    // here hides the window afterwards.
    if (const auto &runner = commSCDModalRunner()) {
        show();
        runner(*this);
        return;
    }
    // Esc and "Uscita" call hide(), which is enough to end this loop, since a QDialog leaves
    // exec() when it is hidden.
    exec();
}

// AllowUpdate does more than stop typing: GridSosp_ButtonClick reads it too, so the kind button
// obeys the same switch.
void frmCommSCD::setEditable(bool editable)
{
    ui::Band &band = ActiveBar31->Bands(commSCDBand);
    for (int tool : {2, 3, 4})
        band.Tools(tool).setVisible(editable);
    GridSosp->setAllowUpdate(editable);
}

// Read from the Tag at each call, so the opener may set the year after construction.
QString frmCommSCD::yy() const
{
    return GridSosp->Tag();
}

bool frmCommSCD::hasCurrentInstalment() const
{
    const db::RecordsetPtr rs = DatSosp->Recordset();
    // A Tag that is empty or not a number converts to 0 and counts as no instalment, even if the
    // recordset stands on a row.
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord() && DatSosp->Tag().toInt() != 0;
}

void frmCommSCD::keyPressEvent(QKeyEvent *event)
{
    // Esc is consumed in both cases. During a cell edit it must not reach QDialog, whose default
    // handling would close the window and the edit with it.
    if (event->key() == Qt::Key_Escape) {
        if (!GridSosp->hasPendingEdit())
            hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmCommSCD::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // 14000 and 4740 are the twips the constructor sizes the window with, so the two places have
    // to change together.
    RidimFinest(this, 14000, 4740, 0, GridSosp, DatSosp, 0, 0, nullptr, nullptr, 0, 0);
}

// Tools are told apart by name, so moving one on the toolbar does not affect this routine.
// "Stampa" has no branch, as the constructor disables it.
void frmCommSCD::ActiveBar31_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    atRoutineBoundary(QString(), [&] {
        if (name == QLatin1String("Nuovo"))
            NuovaRataComm();
        else if (name == QLatin1String("Cancella"))
            CancellaRata();
        else if (name == QLatin1String("Calcola"))
            CalcScadComm();
        else if (name == QLatin1String("Uscita"))
            hide();
    });
}

void frmCommSCD::CalcScadComm()
{
    const db::RecordsetPtr job = DatMov->Recordset();
    const db::RecordsetPtr schedule = DatSosp->Recordset();
    if (!job || !job->hasCurrentRecord() || !schedule || schedule->State() != db::adStateOpen)
        return;
    // A null payment term also converts to 0, so a job without one stops here with its schedule
    // untouched.
    if (job->value(QStringLiteral("CODICE_PAG")).toInt() == 0) {
        ui::MsgBox(DizionMsg(208), ui::vbInformation, QStringLiteral("Zavro"));
        return;
    }
    // The question is asked only when there are instalments to lose; an empty schedule is filled
    // straight away.
    if (schedule->RecordCount() > 0 &&
        ui::MsgBox(DizionMsg(702), ui::vbYesNo | ui::vbQuestion, QStringLiteral("Zavro")) != ui::vbYes)
        return;
    // the split reads the job's totals: lines typed since they were last computed count too
    if (jobTotals_ && !jobTotals_()) {
        ui::MsgBox(DizionMsg(12460), ui::vbInformation, QStringLiteral("Zavro"));
        return;
    }
    // The rows are about to be recomputed, so a half-typed cell is dropped instead of being
    // written over the new figures. Doing it after the question and the totals leaves the typing
    // intact when either of them stops the routine.
    GridSosp->discardPendingEdit();
    const int result = recomputeJobSchedule(schedule, job, yy());
    // The rows are read again whatever the result, and before the message for result 0, so the
    // grid behind the box already shows what the table holds.
    schedule->Requery();
    DatSosp->setRecordset(schedule);
    if (result == 0)
        ui::MsgBox(DizionMsg(43), ui::vbInformation, QStringLiteral("Zavro"));
}

void frmCommSCD::NuovaRataComm()
{
    const db::RecordsetPtr job = DatMov->Recordset();
    const db::RecordsetPtr schedule = DatSosp->Recordset();
    if (!job || !job->hasCurrentRecord() || !schedule || schedule->State() != db::adStateOpen)
        return;
    // The append leaves the current row, so its typed cell is written first. If that fails, no
    // instalment is added and the user stays on the cell.
    if (!GridSosp->writePendingEdit())
        return;
    short noLock = 0;
    // Any result but 0 ends the routine. After 0 the assignments below fill the appended row,
    // which Update then stores.
    if (BlockDBAdo(BlockAppend, schedule, QString(), noLock) != 0)
        return;
    db::Recordset &row = *schedule;
    row[QStringLiteral("NUMERO_DOC")].setValue(job->value(QStringLiteral("NUMERO_DOC")));
    row[QStringLiteral("CNT")].setValue(QStringLiteral("V"));
    if (job->value(QStringLiteral("CODICE_PAG")).toInt() > 0)
        row[QStringLiteral("CODICE_PAG")].setValue(job->value(QStringLiteral("CODICE_PAG")));
    // Cut to 30 characters, the same width GridSosp_AfterColUpdate applies to this column.
    if (const QVariant type = job->value(QStringLiteral("TIPO")); !type.isNull())
        row[QStringLiteral("TIPO")].setValue(type.toString().left(30));
    const QString date = job->value(QStringLiteral("DATA")).toString().trimmed();
    row[QStringLiteral("DATA")].setValue(date);
    // DATA is kept as text but DATA_SCAD as a date value, hence the conversion. Midnight UTC gives
    // the value a fixed time that does not depend on the local time zone. A job date that cannot
    // be read leaves the due date unset.
    if (const std::optional<QDate> due = dateOfStoredText(date))
        row[QStringLiteral("DATA_SCAD")].setValue(QDateTime(*due, QTime(0, 0), Qt::UTC));
    row[QStringLiteral("NUMRATA")].setValue(1);
    row[QStringLiteral("VALUTA")].setValue(GCurrency().ValutaDes.left(30));
    // The job's rate is copied into the row because GridSosp_AfterColUpdate later reads it from
    // there, not from the job, when an amount is typed.
    row[QStringLiteral("CAMBIO")].setValue(job->value(QStringLiteral("CAMBIO")));
    row.Update();
    DatSosp->setRecordset(schedule);
    // Moving comes after the recordset is handed back, so that the new instalment is the current
    // row when the grid gets the focus for typing.
    schedule->MoveLast();
    GridSosp->setFocus();
}

void frmCommSCD::CancellaRata()
{
    if (!hasCurrentInstalment()) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, QStringLiteral("Zavro"));
        return;
    }
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, QStringLiteral("Zavro")) != ui::vbYes)
        return;
    // The edit is dropped only after a yes, so a no keeps what was being typed. Writing it would
    // be pointless on a row about to go.
    GridSosp->discardPendingEdit();
    const db::RecordsetPtr schedule = DatSosp->Recordset();
    short noLock = 0;
    if (BlockDBAdo(BlockDelete, schedule, QString(), noLock) != 0)
        return;
    schedule->Requery();
    DatSosp->setRecordset(schedule);
}

void frmCommSCD::GridSosp_ButtonClick(int column)
{
    atRoutineBoundary(QString(), [&] {
        if (!hasCurrentInstalment()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, QStringLiteral("Zavro"));
            return;
        }
        // The button can be clicked although the column is locked, so the right to edit is checked
        // here as well.
        if (column != commSCDColumn::kind || !GridSosp->AllowUpdate())
            return;
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, QStringLiteral("Zavro")) != ui::vbYes)
            return;
        // The typed cell is written before the kind changes, so that the Update below does not run
        // with an edit still open in the grid.
        if (!GridSosp->writePendingEdit())
            return;
        const db::RecordsetPtr rs = DatSosp->Recordset();
        static const QStringList cycle = {QStringLiteral("V"), QStringLiteral("A"), QStringLiteral("N"),
                                          QStringLiteral("R")};
        // The remainder closes the cycle: R is at 3, and (3 + 1) % 4 gives 0, which is V. A letter
        // outside the list gives -1 and is replaced by an empty text.
        const int at = cycle.indexOf(rs->value(QStringLiteral("CNT")).toString().trimmed());
        (*rs)[QStringLiteral("CNT")].setValue(at < 0 ? QString() : cycle[(at + 1) % cycle.size()]);
        rs->Update();
        GridSosp->update();
    });
}

void frmCommSCD::GridSosp_BeforeColUpdate(int column, bool &cancel)
{
    if (column != commSCDColumn::date && column != commSCDColumn::due)
        return;
    // The cell is not written yet, so the check reads the text being typed and not the field. In
    // the DATA column the message is just a warning and the text is kept.
    if (!commSCDDateAccepted(GridSosp->typedText())) {
        ui::MsgBox(DizionMsg(222), ui::vbInformation, QStringLiteral("Zavro"));
        // a due date is a date value: a text that is none cannot be kept
        cancel = column == commSCDColumn::due;
    }
}

void frmCommSCD::GridSosp_AfterColUpdate(int column)
{
    const db::RecordsetPtr rs = DatSosp->Recordset();
    if (!rs || !rs->hasCurrentRecord())
        return;
    atRoutineBoundary(QString(), [&] {
        db::Recordset &row = *rs;
        // The whole row is checked, not just the typed column, so values that arrived by another
        // way are cut as well.
        for (const auto &[c, width] : commSCDWidths) {
            const QVariant v = row.value(commSCDField(c));
            if (!v.isNull() && v.toString().size() > width)
                row[commSCDField(c)].setValue(v.toString().left(width));
        }
        for (int c : commSCDNumeric)
            if (row.value(commSCDField(c)).isNull())
                row[commSCDField(c)].setValue(0);
        if (row.value(QStringLiteral("DATA")).toString().trimmed().isEmpty()) {
            // the job's delivery date, else its date, else the working date
            const db::RecordsetPtr job = DatMov->Recordset();
            // The sources run from weakest to strongest and each one that is not null replaces the
            // last: working date, then DATA, then DATACONS.
            QString date = GSession().DataLavoro;
            if (job && job->hasCurrentRecord()) {
                if (const QVariant d = job->value(QStringLiteral("DATA")); !d.isNull())
                    date = d.toString();
                if (const QVariant d = job->value(QStringLiteral("DATACONS")); !d.isNull())
                    date = d.toString();
            }
            row[QStringLiteral("DATA")].setValue(date.trimmed());
        }
        if (column == commSCDColumn::amount) {
            // A newly typed total sets the currency amount, advance, allowance and balance
            // together, so an advance or allowance typed earlier is overwritten.
            const JobInstalmentAmounts a =
                instalmentAmountTyped(row.value(QStringLiteral("TOTXXX")).toDouble(),
                                      row.value(QStringLiteral("CAMBIO")).toDouble(), GCurrency().NumDec);
            row[QStringLiteral("TOTVALUTA")].setValue(a.currency);
            row[QStringLiteral("ACCONTO")].setValue(a.advance);
            row[QStringLiteral("ABBUONO")].setValue(a.allowance);
            row[QStringLiteral("TOTSALDO")].setValue(a.balance);
        } else if (column == commSCDColumn::advance || column == commSCDColumn::allowance) {
            // Here the currency amount stands and just the balance is derived again from the three
            // stored figures.
            row[QStringLiteral("TOTSALDO")].setValue(instalmentBalance(
                row.value(QStringLiteral("TOTVALUTA")).toDouble(), row.value(QStringLiteral("ACCONTO")).toDouble(),
                row.value(QStringLiteral("ABBUONO")).toDouble()));
        }
        // Cells other than the typed one may have changed through the recordset, so the grid is
        // repainted.
        GridSosp->update();
    });
}
