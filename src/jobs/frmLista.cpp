/*
 * Pairs a list of jobs with the picking-list rows of the job at hand. ElabListaPrel prepares the
 * window: it fixes the year, gives DatMov its jobs, and shows the window only after the queries
 * have succeeded. From then on the position in DatMov decides the rows: a move there makes the
 * constructor's lambda call showRows, which reads them into DatMovv. Clicks on both toolbars
 * arrive in onToolClick, which moves DatMov, adds or deletes a row, or asks for a row window. The
 * year's digits in TBAnn choose the tables, so they must be set before the jobs are opened.
 */
#include "jobs/frmLista.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/WindowPlacement.h"
#include "jobs/JobGridLayout.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace
{

const QString listsKey = QStringLiteral("Tremiladue");
const QString listsBand = QStringLiteral("Principale");

// The null test comes first because the other calls go through the pointer, and State comes before
// Eof and Bof because a closed recordset has no position to ask for. An empty recordset fails too,
// as it stands at its end.
bool listOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
}

} // namespace

// Builds the controls and their wiring but opens no data; the recordsets come with ElabListaPrel.
// setPage is called before the controls of each tab are made, so a new control belongs after the
// call for its tab.
frmLista::frmLista(QWidget *parent)
    : WorkWindow(QStringLiteral("frmLista"), QStringLiteral("Liste Prelievo ..."), parent)
{
    ActiveBar22 = addToolbar(QStringLiteral("ActiveBar22"),
                             {QStringLiteral("Nuova"), QStringLiteral("Cancella"), QStringLiteral("Duplica"),
                              QStringLiteral("Ricerca"), QStringLiteral("Stampa"), QStringLiteral("Su"),
                              QString::fromUtf8("Giù")});
    // The tools added below follow the seven buttons above, which gives the positions Nuova 0 to
    // Giù 6, Anno 7, Uscita 8 and UM 9. ElabListaPrel addresses them by position in its read-only
    // setup, so a tool inserted earlier would shift what it disables.
    ui::Band &main = ActiveBar22->Bands(listsBand);
    main.addTool(QStringLiteral("Anno"), ui::ComboBoxTool).setToolTipText(QStringLiteral("Anno di riferimento"));
    main.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    ui::Tool &unit = main.addTool(QStringLiteral("UM"), ui::ComboBoxTool);
    unit.setToolTipText(QStringLiteral("Unità di misura delle dimensioni"));
    for (const char *u : {"mm", "cm", "dm"})
        unit.CBAddItem(QString::fromLatin1(u));
    // Must follow the loop, because entry 0 exists only then; the unit starts as "mm".
    unit.setCBListIndex(0);
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Lista")});
    setPage(SSTab1, 0);
    DatMov = addDataControl(QStringLiteral("DatMov"));
    // These field names also feed the job query: ElabListaPrel builds its SELECT list from this
    // grid through CampiGrid, so a column added here must exist in the year's tbCom table.
    GridMov = addGrid(QStringLiteral("GridMov"), DatMov,
                      {{QStringLiteral("NUMERO_DOC"), QString::fromUtf8("N° Comm.")},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                       {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione")},
                       {QStringLiteral("NOMIN_CF"), QStringLiteral("Cliente")}});
    Frame1 = addControl<QGroupBox>(QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral(" Selezione "));
    Check1 = addControl<QCheckBox>(QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("Solo commesse aperte"));
    Check4 = addControl<QCheckBox>(QStringLiteral("Check4"));
    Check4->setText(QStringLiteral("Solo liste non evase"));
    setPage(SSTab1, 1);
    ActiveBarPP =
        addToolbar(QStringLiteral("ActiveBarPP"),
                   {QStringLiteral("Nuova Riga"), QStringLiteral("Cancella Riga"), QStringLiteral("Importa"),
                    QStringLiteral("Dettaglio Riga"), QStringLiteral("Lavorazione"), QStringLiteral("Inverti")});
    DatMovv = addDataControl(QStringLiteral("DatMovv"));
    GridMovv = addGrid(QStringLiteral("GridMovv"), DatMovv,
                       {{QStringLiteral("CODICE1"), QStringLiteral("Tavola-Disegno")},
                        {QStringLiteral("POSIZIONE"), QStringLiteral("Pos.")},
                        {QStringLiteral("PEZZI"), QStringLiteral("Pezzi"), QStringLiteral("#,###")},
                        {QStringLiteral("CODICE"), QStringLiteral("Codice")},
                        {QStringLiteral("DESCRIZION"), QStringLiteral("Denominazione")},
                        {QStringLiteral("AX"), QStringLiteral("A"), QStringLiteral("#,###.#0")},
                        {QStringLiteral("BX"), QStringLiteral("B"), QStringLiteral("#,###.#0")},
                        {QStringLiteral("CX"), QStringLiteral("C"), QStringLiteral("#,###.#0")},
                        {QStringLiteral("QUANTITA"), QString::fromUtf8("Q.tà"), QStringLiteral("#,###.###0")},
                        {QStringLiteral("UNITA_MIS1"), QStringLiteral("U.M.")},
                        {QStringLiteral("CODICE_CF"), QStringLiteral("For.")},
                        {QStringLiteral("PREZZ_ACQU"), QStringLiteral("Prezzo"), QStringLiteral("#,###.#0")},
                        {QStringLiteral("PREZZ_VEND"), QStringLiteral("Totale"), QStringLiteral("#,###.#0")}});
    // Column 0 is CODICE1 and column 3 is CODICE. ElabListaPrel takes the buttons off the same two
    // indexes in read-only mode, so a change in the column order must be made in both places.
    for (int c : {0, 3})
        GridMovv->Columns(c).setButton(true);
    DatTLP = addDataControl(QStringLiteral("DatTLP"));
    DatTLP->hide();
    DatLista = addDataControl(QStringLiteral("DatLista"));
    DatLista->hide();
    TBAnn = addControl<QLineEdit>(QStringLiteral("TBAnn"));
    TBAnn->hide();
    CmdObj = addControl<QPushButton>(QStringLiteral("CmdObj"));
    CmdObj->setText(QStringLiteral("..."));
    Drive1 = addControl<QComboBox>(QStringLiteral("Drive1"));
    Combo1 = addControl<QComboBox>(QStringLiteral("Combo1"));
    Combo2 = addControl<QComboBox>(QStringLiteral("Combo2"));
    // the drawings' folder and the import of a bill's rows are not built yet
    buttonsNotAvailable({CmdObj});
    // the rows of the job at hand follow the list
    connect(DatMov, &ui::DataControl::MoveComplete, this, [this](int reason) {
        // With ADO's numbering a requery is 7 and the moves start at 10, so edits, undos, resyncs
        // (8) and closes (9) do not pass. Saving a field of the job therefore does not read its
        // rows again.
        if (reason == db::adRsnRequery || reason >= db::adRsnMove)
            showRows();
    });
}

ui::Tool &frmLista::tool(ui::CommandBar *bar, const QString &name)
{
    // Both toolbars keep their tools in the band of this one name, so the same lookup serves
    // ActiveBar22 and ActiveBarPP.
    return bar->Bands(listsBand).Tools(name);
}

QString frmLista::yy() const
{
    // "2024" gives "24"; an empty box gives an empty string, which showRows takes as no year
    // chosen.
    return TBAnn->text().right(2);
}

bool frmLista::onJob() const
{
    return listOnRow(DatMov->Recordset());
}

bool frmLista::onRow() const
{
    return listOnRow(DatMovv->Recordset());
}

// Runs on moves in DatMov, after a deletion and once during setup. Without a job there is no
// number to look for, and without a year the table name would lack its suffix, so in both cases no
// query is run.
void frmLista::showRows()
{
    atRoutineBoundary(QString(), [&] {
        if (!onJob() || yy().isEmpty())
            return;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        // The year has to be joined into the table name, as a name cannot be a parameter: "24"
        // reads tbLista24. The job number is a value and is bound to the question mark, so it
        // needs no quoting.
        ApriDBAdo(this, DatMovv, file,
                  QStringLiteral("SELECT * FROM tbLista") + yy() + QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                  connection, rows, {DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC"))});
        // The tag tells whether there is a row at hand, "1" or "0"; addRow sets it to "1" itself
        // because it does not come back through here.
        DatMovv->setTag(onRow() ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

// Called by name through Qt's meta-object system, so the name and the three int parameters must
// stay although no argument is used. It hands DatMovv its own recordset again instead of calling
// showRows, and does nothing when there is no row.
void frmLista::GridMovv_BeforeColUpdate(int column, int oldValue, int cancel)
{
    (void)column;
    (void)oldValue;
    (void)cancel;
    // the row as stored, with what the row window wrote
    if (const db::RecordsetPtr rs = DatMovv->Recordset(); listOnRow(rs))
        DatMovv->setRecordset(rs);
}

// Appends to the recordset already open in DatMovv. A result other than 0 from BlockDBAdo means
// there is no new row, and leaving at once keeps the assignments below from overwriting the row at
// hand. NUMERO_DOC ties the new row to the job: showRows filters on it, so without it the row
// would be missing at the next read.
void frmLista::addRow()
{
    if (!onJob())
        return;
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        short noLock = 0;
        if (!rs || BlockDBAdo(BlockAppend, rs, QString(), noLock) != 0)
            return;
        (*rs)[QStringLiteral("NUMERO_DOC")].setValue(DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")));
        (*rs)[QStringLiteral("QUANTITA")].setValue(0);
        rs->Update();
        rs->MoveLast();
        DatMovv->setTag(QStringLiteral("1"));
    });
}

void frmLista::deleteRow()
{
    // The row is tested before the question, so the user is not asked to confirm a deletion when
    // there is nothing to delete.
    if (!onRow() || ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    atRoutineBoundary(QString(), [&] {
        short noLock = 0;
        BlockDBAdo(BlockDelete, DatMovv->Recordset(), QString(), noLock);
    });
    // Stands outside the boundary above and runs even if the deletion failed, so the grid shows
    // what the table really holds and the tag falls to "0" when the last row is gone.
    showRows();
}

// Tools are told apart by name alone, whichever toolbar they are on, so a name must not be used
// twice with different meanings. The last branch answers for buttons only; a choice in the combo
// boxes Anno and UM passes without a message.
void frmLista::onToolClick(ui::Tool *t)
{
    const QString name = t->Name();
    if (name == QLatin1String("Uscita")) {
        WorkWindow::onToolClick(t);
    } else if (name == QLatin1String("Su") || name == QString::fromUtf8("Giù")) {
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (!listOnRow(rs))
            return;
        // Positions count from 1, so the moves stop at the first and last job instead of running
        // past them. The name is tested again in the second branch so that "Su" on job 1 does
        // nothing rather than moving down. A move made here brings the rows along through
        // MoveComplete.
        if (name == QLatin1String("Su") && rs->AbsolutePosition() > 1)
            rs->MovePrevious();
        else if (name != QLatin1String("Su") && rs->AbsolutePosition() < rs->RecordCount())
            rs->MoveNext();
    } else if (name == QLatin1String("Nuova Riga")) {
        addRow();
    } else if (name == QLatin1String("Cancella Riga")) {
        deleteRow();
    } else if (name == QLatin1String("Dettaglio Riga")) {
        // the row windows of a read-only list are read-only too
        if (onRow())
            if (const auto open = windowRequest<void(QWidget *, ui::DataControl *, ui::DataControl *, bool)>(
                    QStringLiteral("DetRigLP")))
                open(this, DatMov, DatMovv, editable_);
    } else if (name == QLatin1String("Lavorazione")) {
        // This window gets the year as the full text of Anno, not the two digits of yy(), and
        // editable_ carries the read-only state on to it.
        if (onRow())
            if (const auto open = windowRequest<void(QWidget *, ui::DataControl *, const QString &, bool)>(
                    QStringLiteral("DetRigLvLst")))
                open(this, DatMovv, tool(ActiveBar22, QStringLiteral("Anno")).Text(), editable_);
    } else if (t->ControlType() == ui::ButtonTool) {
        // the jobs' own list tools, the import of a bill and the inversion are not built yet
        answerNotAvailable();
    }
}

// A null jobCondition means all jobs; any other value means the single job of jobWindow. Steps
// that fail throw, which leaves the lambda at once and makes the boundary return false.
bool ElabListaPrel(frmLista &w, MainWindowLink *main, QWidget *jobWindow, const QString &year, const QString &band,
                   const QVariant &jobCondition)
{
    const bool allJobs = jobCondition.isNull();
    return atRoutineBoundary(QStringLiteral("Sect. ElabListaPrel()"), [&] {
        ui::setMousePointerHourglass();
        w.registerAs(listsKey);
        w.setTag(QStringLiteral("Liste Prelievo ..."));
        w.setWindowTitle(DizionMsg(796));
        QString pattern;
        GestNumDecD(*w.GridMovv, pattern);
        if (allJobs)
            PersGridCP2(QStringLiteral("L"), &w);
        ui::Tool &years = w.tool(w.ActiveBar22, QStringLiteral("Anno"));
        // The count is tested first so that entry 0 is not read from an empty list. TBAnn is
        // filled here, ahead of the queries, because opening the jobs can already set off
        // showRows, which needs the digits.
        if (!year.isEmpty()) {
            if (years.CBListCount() == 0 || years.CBList(0) != year)
                years.CBAddItem(year);
            years.setText(year);
            w.TBAnn->setText(year.right(2));
        } else {
            w.TBAnn->setText(years.Text().right(2));
        }
        const QString yy = w.yy();
        QString commesse = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
        ConnectionPtr types, jobs, rows, notes;
        db::RecordsetPtr opened;
        if (allJobs && ApriDBAdo(&w, w.DatTLP, commesse, QStringLiteral("SELECT * FROM tbTipoLP ORDER BY XXX"), types,
                                 opened) != 0)
            throw std::runtime_error("The picking-list types could not be read.");
        w.StrAdo0 = CampiGrid(*w.GridMov) +
                    QStringLiteral(", NUMERO, TIPO_CAUS, CLFR_CAUS, DEPOSITO, COLLPES1, RUNDOC, CODICE_CF, DATACONS");
        const QString condition = allJobs ? QString() : QStringLiteral(" WHERE NUMERO_DOC = ?");
        // With Accesso set, only the 26 highest job numbers are read, in descending order;
        // otherwise the whole year is read in ascending order. For year "24" the first form reads
        // SELECT TOP(26) ... FROM tbCom24 ORDER BY NUMERO_DOC DESC. In single-job mode the text is
        // stored but not run.
        w.SqlFAD0 = GOptions().Accesso ? QStringLiteral("SELECT TOP(26) ") + w.StrAdo0 + QStringLiteral(" FROM tbCom") +
                                             yy + condition + QStringLiteral(" ORDER BY NUMERO_DOC DESC")
                                       : QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbCom") + yy +
                                             condition + QStringLiteral(" ORDER BY NUMERO_DOC");
        if (allJobs) {
            if (ApriDBAdo(&w, w.DatMov, commesse, w.SqlFAD0, jobs, opened) != 0)
                throw std::runtime_error("The jobs could not be read.");
        } else {
            // Finds the job window's header by its object name, so that control must stay named
            // "DatMov". A missing window, a missing control and a header without a current job all
            // end in the same error.
            const auto *header =
                jobWindow ? jobWindow->findChild<ui::DataControl *>(QStringLiteral("DatMov")) : nullptr;
            if (!header || !listOnRow(header->Recordset()))
                throw std::runtime_error("The job window stands on no job.");
            w.DatMov->setRecordset(header->Recordset());
        }
        // TOP(0) returns the columns without records, so this proves that the year's tables can be
        // read before the window is shown. The rows themselves come from showRows.
        if (ApriDBAdo(&w, w.DatMovv, commesse,
                      QStringLiteral("SELECT TOP(0) NUMERO, UNITA_MIS11, PATHH FROM tbLista") + yy, rows,
                      opened) != 0 ||
            ApriDBAdo(&w, w.DatLista, commesse, QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbListaNote") + yy, notes,
                      opened) != 0)
            throw std::runtime_error("The picking lists could not be read.");
        const db::RecordsetPtr list = w.DatMov->Recordset();
        if (allJobs && !GOptions().FastExe && list && list->RecordCount() > 0)
            list->MoveLast();
        // Needed even if a move has already read the rows, because the TOP(0) query above has
        // since put an empty recordset into DatMovv.
        w.showRows();
        if (!allJobs) {
            // the one job of the job window: nothing can be changed here, nor in the row
            // windows opened from here
            w.setEditable(false);
            w.SSTab1->setTabVisible(0, false);
            w.SSTab1->setCurrentIndex(1);
            for (QWidget *x : std::initializer_list<QWidget *>{w.Frame1, w.Check1, w.Check4})
                x->setEnabled(false);
            ui::Band &tools = w.ActiveBar22->Bands(listsBand);
            // Positions 0 to 6 are the buttons from Nuova to Giù. The combo boxes at 7 and 9 are
            // left as they are, and 8 is Uscita, which must stay usable so that the window can be
            // closed.
            for (int i = 0; i <= 6; ++i)
                tools.Tools(i).setEnabled(false);
            tools.Tools(8).setEnabled(true);
            w.tool(w.ActiveBarPP, QStringLiteral("Importa")).setEnabled(false);
            w.tool(w.ActiveBarPP, QStringLiteral("Inverti")).setEnabled(false);
            // addRow and deleteRow do not look at editable_; disabling their tools is what keeps
            // them out of reach here. Dettaglio Riga and Lavorazione stay enabled, as they pass
            // editable_ on.
            for (const char *rowTool : {"Nuova Riga", "Cancella Riga"})
                w.tool(w.ActiveBarPP, QString::fromLatin1(rowTool)).setEnabled(false);
            w.GridMovv->setAllowUpdate(false);
            for (int c : {0, 3})
                w.GridMovv->Columns(c).setButton(false);
            for (QWidget *x : std::initializer_list<QWidget *>{w.CmdObj, w.Drive1, w.Combo1, w.Combo2})
                x->hide();
        }
        ui::setMousePointerDefault();
        if (VisFinest(main, &w, 1000, GFolders().PathImmagini + QStringLiteral("Icon15.jpg")) != 0)
            throw std::runtime_error("The picking-list window could not be shown.");
        // Comes after the window has been shown, so a failed setup leaves the main window's tools
        // as they were. With an empty band nothing is disabled, not even the tool in "zToolbar1".
        if (!band.isEmpty() && main) {
            QList<WorkWindow::MainTool> disabled;
            for (const QString &b : {band, QStringLiteral("zToolbar1")})
                if (ui::Tool *t = main->commandBar()->findTool(b, QStringLiteral("Liste Prelievo"))) {
                    t->setEnabled(false);
                    disabled.append({b, QStringLiteral("Liste Prelievo")});
                }
            // Holds only the tools that were found and disabled above, so that the window knows
            // which ones to enable again.
            w.setToolsToEnable(disabled);
        }
    });
}
