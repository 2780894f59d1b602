/*
 * Runs a modal picker over the yearly job tables, tbCom plus a two-digit year, in COMMESSE.mdf.
 * The opener supplies the caller code, the column lists and the year first, because the statements
 * here are assembled from them. Each move in DatCom can refresh the quantity box and, for the work
 * centre caller, queries the job's lines into DatComm. Conferma then either appends the current
 * line to the recordset on DatMovv and stays open, or closes with Accepted and leaves DatCom on
 * the chosen job. RifCommesse is one such opener: it loads the list, shows the picker and hands
 * the job number on.
 */
#include "jobs/frmSeekComm.h"
#include "jobs/JobRecords.h"

#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/ToolbarPictures.h"
#include "jobs/engine/JobListStatements.h"
#include "lookup/TwipsPlacement.h"
#include "lookup/engine/PartySearchText.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QGroupBox>
#include <QRadioButton>
#include <functional>

namespace
{

const QString band = QStringLiteral("Principale");
// The caller code of a work centre that takes single processing lines.
const QString workCentreCaller = QStringLiteral("2021");

// Being a function-local static, the runner is created empty on first use and shared by all
// pickers.
std::function<void(frmSeekComm &)> &modalRunner()
{
    static std::function<void(frmSeekComm &)> runner;
    return runner;
}

// The two parts are joined as they are, so the separator has to come at the end of PathDitta.
QString commesse()
{
    return GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
}

} // namespace

frmSeekComm::frmSeekComm(QWidget *parent) : KeyPreviewDialog(parent)
{
    setObjectName(QStringLiteral("frmSeekComm"));
    setWindowTitle(QStringLiteral("Elenco Commesse (con Rif. Prodotto ...)"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Sizes and positions are in twips, 1440 to the inch; at 96 dpi that is 15 to a pixel, so
    // 11700 is 780 pixels.
    resize(ui::twipsToPixelsSize(11700, 7400));

    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &main = ActiveBar21->addBand(band, ui::BandType::Toolbar);
    main.addTool(QStringLiteral("Anno"), ui::ComboBoxTool, QStringLiteral("Anno"));
    ui::Tool &all = main.addTool(QStringLiteral("ALL"), ui::ButtonTool, QStringLiteral("ALL"));
    // Conferma reads "ALL" enabled but unchecked as line mode, so it starts disabled and an opener
    // that wants lines has to enable it.
    all.setEnabled(false);
    main.addTool(QStringLiteral("Conferma"), ui::ButtonTool, QStringLiteral("Ok"))
        .setToolTipText(QStringLiteral("Conferma (F2)"));
    main.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Exit"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    placeInTwips(ActiveBar21, 0, 0, 11700, 650);

    // Both search boxes share one row and height; only the name, position, width and text length
    // vary.
    const auto searchBox = [this](const QString &name, double left, double width, int length) {
        auto *box = new ui::MaskEdBox(this);
        box->setObjectName(name);
        box->setToolTipText(QStringLiteral("Ricerca per ..."));
        box->setMaxLength(length);
        placeInTwips(box, left, 720, width, 285);
        return box;
    };
    MaskEdBox3 = searchBox(QStringLiteral("MaskEdBox3"), 120, 900, 7);
    MaskEdBox2 = searchBox(QStringLiteral("MaskEdBox2"), 1100, 4000, 50);

    Frame1 = new QGroupBox(QStringLiteral(" Lavorazioni e Quantità "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The frame hangs from the right edge: 11700 - 3780 puts it at 7920, and 3660 of width ends it
    // at 11580, leaving the same 120 margin as on the left.
    placeInTwips(Frame1, 11700 - 3780, 650, 3660, 700);
    Option1 = new QRadioButton(QStringLiteral("Da Commessa"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setChecked(true);
    placeInTwips(Option1, 60, 240, 1300, 285);
    Option2 = new QRadioButton(QStringLiteral("Da Distinta"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    placeInTwips(Option2, 1400, 240, 1200, 285);
    MaskEdBox1 = new ui::MaskEdBox(Frame1);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    placeInTwips(MaskEdBox1, 2640, 240, 960, 285);

    DatCom = new ui::DataControl(this);
    DatCom->setObjectName(QStringLiteral("DatCom"));
    DatCom->setCaption(QStringLiteral("    Record  0 / 0"));
    placeInTwips(DatCom, 120, 6960, 4005, 330);
    GridCom = new ui::DataGrid(this);
    GridCom->setObjectName(QStringLiteral("GridCom"));
    GridCom->setAllowUpdate(false);
    GridCom->setDataSource(DatCom);
    // the columns named here stay whatever the list's statement reads besides (the quantity,
    // the VAT), each wide enough for its texts
    GridCom->addColumn(QStringLiteral("NUMERO_DOC"), QStringLiteral("Num.")).setWidth(700);
    GridCom->addColumn(QStringLiteral("DATA"), QStringLiteral("Data")).setWidth(1000);
    // Columns count from 0 in the order they were added, so 1 is DATA and 4 below is DATACONS; a
    // column inserted before them would shift both formats. The 0 in the format keeps a leading
    // zero, so 50324 reads 05-03-24.
    GridCom->Columns(1).setNumberFormat(QStringLiteral("0#-##-##"));
    GridCom->addColumn(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione")).setWidth(5000);
    GridCom->addColumn(QStringLiteral("CODPROD"), QStringLiteral("Codice Prodotto")).setWidth(2000);
    GridCom->addColumn(QStringLiteral("DATACONS"), QStringLiteral("Dt. Cons.")).setWidth(1000);
    GridCom->Columns(4).setNumberFormat(QStringLiteral("0#-##-##"));
    GridCom->setHoldLayout(true);
    placeInTwips(GridCom, 120, 1440, 11700 - 450, 3000);

    DatComm = new ui::DataControl(this);
    DatComm->setObjectName(QStringLiteral("DatComm"));
    DatComm->setCaption(QStringLiteral("    Record  0 / 0"));
    DatComm->hide();
    GridComm = new ui::DataGrid(this);
    GridComm->setObjectName(QStringLiteral("GridComm"));
    GridComm->setAllowUpdate(false);
    GridComm->setDataSource(DatComm);
    GridComm->addColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"));
    GridComm->addColumn(QStringLiteral("CODICE"), QStringLiteral("Codice"));
    GridComm->addColumn(QStringLiteral("DESCRIZION"), QStringLiteral("Descrizione Articolo-Centro"));
    GridComm->addColumn(QStringLiteral("QUANTITA1"), QStringLiteral("Consegn."));
    GridComm->addColumn(QStringLiteral("PREZZ_VEND"), QStringLiteral("Totale"))
        .setNumberFormat(QStringLiteral("#,###.#0"));
    GridComm->addColumn(QStringLiteral("CODICE_IVA"), QStringLiteral("Iva"));
    GridComm->addColumn(QStringLiteral("PREZZ_IVATO"), QStringLiteral("Totale Ivato"))
        .setNumberFormat(QStringLiteral("#,###.#0"));
    GridComm->addColumn(QStringLiteral("DATACONS"), QStringLiteral("Data")).setNumberFormat(QStringLiteral("0#-##-##"));
    GridComm->setHoldLayout(true);
    placeInTwips(GridComm, 120, 4500, 11700 - 450, 2400);
    // DatCom_MoveComplete fills DatComm without touching visibility, so an opener in line mode has
    // to show this grid itself.
    GridComm->hide();
    // No grid is bound to this control here: it only carries the opener's recordset, to which
    // Conferma adds rows, and the document number in its Tag.
    DatMovv = new ui::DataControl(this);
    DatMovv->setObjectName(QStringLiteral("DatMovv"));
    DatMovv->hide();
    previewKeysOf({GridCom, GridComm, MaskEdBox1, MaskEdBox2, MaskEdBox3});

    connectRecordCounter(DatCom);
    connectRecordCounter(DatComm);
    connect(DatCom, &ui::DataControl::MoveComplete, this, &frmSeekComm::DatCom_MoveComplete);
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSeekComm::ActiveBar21_ToolClick);
    connect(ActiveBar21, &ui::CommandBar::ComboSelChange, this, &frmSeekComm::ActiveBar21_ComboSelChange);
    connect(GridCom, &ui::DataGrid::DblClick, this, &frmSeekComm::Conferma);
    // The signal delivers the button before the shift state, while AdoGCMouse takes them the other
    // way round.
    connect(GridCom, &ui::DataGrid::MouseUp, this,
            [this](int button, int shift) { AdoGCMouse(DatCom, shift, button); });
    // Each search box is wired to both Change and LostFocus; the RicTab option, tested in the two
    // handlers, decides which of them runs the query.
    connect(MaskEdBox3, &ui::MaskEdBox::Change, this,
            [this] { searchBoxChanged(MaskEdBox3, QStringLiteral("NUMERO_DOC")); });
    connect(MaskEdBox2, &ui::MaskEdBox::Change, this,
            [this] { searchBoxChanged(MaskEdBox2, QStringLiteral("DESCRIZIONE")); });
    connect(MaskEdBox3, &ui::MaskEdBox::LostFocus, this,
            [this] { searchBoxLeft(MaskEdBox3, QStringLiteral("NUMERO_DOC")); });
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this,
            [this] { searchBoxLeft(MaskEdBox2, QStringLiteral("DESCRIZIONE")); });
    for (ui::DataControl *control : {DatCom, DatComm, DatMovv})
        connect(control, &ui::DataControl::Error, this,
                [](long number, const QString &description, bool &cancelDisplay) {
                    // The control's own message is suppressed for every error, so what the user
                    // sees is the box below; 383 and 7007 are dropped silently.
                    cancelDisplay = true;
                    if (number != 383 && number != 7007)
                        ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") +
                                       description,
                                   ui::vbOKOnly);
                });

    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(1, objectName(), this);
        IconList icons{QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
        // ActBarAnn is handed the session's year list as it stands after this call, so the two
        // stay in this order.
        ELabAnnTbs(QStringLiteral("COMMESSE"), jobYearsCondition());
        ActBarAnn(ActiveBar21, band, QStringLiteral("Anno"), GSession().ElencoAnniTb);
    });
}

frmSeekComm::~frmSeekComm() = default;

QString frmSeekComm::year() const
{
    return year_;
}

// Only stores the value. The list is not queried again, and the text becomes part of table names,
// so it must be the two digits such as "24", not "2024".
void frmSeekComm::setYear(const QString &yy)
{
    year_ = yy;
}

// The runner applies to every picker opened afterwards; passing an empty function brings back the
// normal exec.
void frmSeekComm::setModalRunner(std::function<void(frmSeekComm &)> runner)
{
    modalRunner() = std::move(runner);
}

// With a runner the call lasts as long as the runner does, and the runner has to confirm or leave
// the window itself; otherwise exec blocks until done is called.
void frmSeekComm::showModal()
{
    if (const auto &runner = modalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

// Rejected is what an opener such as RifCommesse tests for, so leaving this way hands nothing
// over.
void frmSeekComm::leaveByKey()
{
    hide();
    done(QDialog::Rejected);
}

void frmSeekComm::openJobs(const QString &statement, const QVariantList &params)
{
    // Set anew for each query, since the path follows the current company folder.
    DatCom->setConnectionString(connectionStringFor(commesse()));
    QueryDB2(DatCom, QString(), statement, QString(), params);
}

// Rebuilds the job list from one box; the other box's text plays no part. With year "24" the
// source is tbCom24 WHERE RUNDOC = 0, plus a begins-with condition when something was typed. The
// column name goes into the statement as text, so it has to be a fixed name from the code and not
// user input.
void frmSeekComm::VerSql(ui::MaskEdBox *box, const QString &column)
{
    atRoutineBoundary(QStringLiteral("Sect. VerSql()"), [&] {
        const QString text = box->text().trimmed();
        QString condition;
        QVariantList values;
        if (!text.isEmpty()) {
            // the typed text is a value: bound, its wildcards taken as they are written
            const PartyNameCondition begins = beginsWithCondition(column, text);
            // The leading AND relies on the RUNDOC test that opens the WHERE clause in every case.
            condition = QStringLiteral(" AND ") + begins.condition;
            values = begins.values;
        }
        const QString from = QStringLiteral(" FROM tbCom") + year() + QStringLiteral(" WHERE RUNDOC = 0") + condition;
        // With Accesso set, an empty box yields just the 26 highest job numbers, since the order
        // is descending, while a search returns all its matches. Without it the list is unlimited
        // and ascending.
        if (GOptions().Accesso)
            openJobs(QStringLiteral("SELECT ") + (condition.isEmpty() ? QStringLiteral("TOP(26) ") : QString()) +
                         StrAdo0 + from + QStringLiteral(" ORDER BY NUMERO_DOC DESC"),
                     values);
        else
            openJobs(QStringLiteral("SELECT ") + StrAdo0 + from + QStringLiteral(" ORDER BY NUMERO_DOC"), values);
    });
}

// With RicTab set, typing does not query, but emptying the box brings the full list back at once.
// Without it each change runs a query.
void frmSeekComm::searchBoxChanged(ui::MaskEdBox *box, const QString &column)
{
    if (!GOptions().RicTab || box->text().trimmed().isEmpty())
        VerSql(box, column);
}

// The counterpart of searchBoxChanged: an empty text is left out here because clearing the box has
// already reloaded the list.
void frmSeekComm::searchBoxLeft(ui::MaskEdBox *box, const QString &column)
{
    if (GOptions().RicTab && !box->text().trimmed().isEmpty())
        VerSql(box, column);
}

// Opens the job table of the newly chosen year in place of the current one.
void frmSeekComm::ActiveBar21_ComboSelChange(ui::Tool *tool)
{
    if (tool->Name() != QLatin1String("Anno"))
        return;
    atRoutineBoundary(QStringLiteral("Sect. ActiveBar21_ComboSelChange()"), [&] {
        const QString chosen = tool->Text();
        // The signal is already connected while the constructor fills the year list; DatCom has no
        // recordset then, so nothing is opened before the opener has loaded its own list.
        // appliedYear_ keeps the full text of the entry, year_ only its last two digits.
        if (chosen == appliedYear_ || !DatCom->Recordset())
            return;
        // "2024" gives "24", hence table tbCom24.
        const QString yy = chosen.right(2);
        QString statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbCom") + yy +
                            QStringLiteral(" WHERE RUNDOC = 0");
        // RifCommesse sets this tag and accepts any job; other openers get only jobs whose product
        // code is neither null nor blank.
        if (tag_ != QLatin1String("Elenco Commesse"))
            statement += QStringLiteral(" AND CodProd IS NOT NULL AND RTrim(CodProd) <> ''");
        DatCom->setRecordset(nullptr);
        QString file = commesse();
        ConnectionPtr connection;
        db::RecordsetPtr list;
        if (ApriDBAdo(this, DatCom, file, statement, connection, list) != 0)
            return;
        // Reached only once the list has opened. Later searches and line queries build their table
        // names from year_, so it has to match the list on screen.
        setYear(yy);
        appliedYear_ = chosen;
        MaskEdBox2->setFocus();
    });
}

// Runs after each move in the job list and brings the record counter, the quantity and the lines
// into step with the current job.
void frmSeekComm::DatCom_MoveComplete(int reason)
{
    AdoNumRec(DatCom, reason);
    atRoutineBoundary(QStringLiteral("Sect. DatCom_MoveComplete()"), [&] {
        const db::RecordsetPtr jobs = DatCom->Recordset();
        // Without a current record there are no fields to read, so the method stops before
        // touching the recordset.
        if (!commOnRecord(jobs))
            return;
        // The opener chooses the columns through StrAdo0, so QTAPROD may be absent and is looked
        // up first.
        if (jobs->fields().indexOf(QStringLiteral("QTAPROD")) >= 0) {
            const QVariant made = jobs->value(QStringLiteral("QTAPROD"));
            // Only a positive quantity is copied; null or 0 leaves a typed quantity standing.
            if (!made.isNull() && made.toDouble() > 0)
                MaskEdBox1->setText(made.toString());
        }
        if (vrf != workCentreCaller)
            return;
        DatComm->setConnectionString(connectionStringFor(commesse()));
        // The table name takes the list's year, for example tbComm24, while job number and work
        // centre are bound in the order of the placeholders. Val turns the Tag text into a number,
        // and an empty Tag into 0.
        QueryDB2(DatComm, QString(),
                 QStringLiteral("SELECT ") + StrAdo1 + QStringLiteral(" FROM tbComm") + year() +
                     // a line tied to a product sheet: its sheet reference (a text) set and not 0
                     QStringLiteral(" WHERE NUMERO_DOC = ? AND CODCENTRO = ? AND RIFSP IS NOT NULL AND RTrim(RIFSP) "
                                    "NOT IN ('', '0') AND RUN = 0 AND ESCL = 0 AND STATO < 2 ORDER BY SQZ"),
                 QString(), {jobs->value(QStringLiteral("NUMERO_DOC")), vb::Val(GridComm->Tag())});
    });
}

void frmSeekComm::ActiveBar21_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Conferma")) {
        Conferma();
    } else if (name == QLatin1String("Uscita")) {
        leaveByKey();
    } else if (name == QLatin1String("ALL")) {
        // Once checked, Conferma takes the whole job instead of a line, so the line grid and its
        // control are disabled to match.
        tool->setChecked(!tool->Checked());
        GridComm->setEnabled(!tool->Checked());
        DatComm->setEnabled(!tool->Checked());
    }
}

// Shared by the button, the confirm key and a double click on the job grid. It ends in one of
// three ways: a message with the window left open, a line added with the window left open, or the
// window closed with Accepted.
void frmSeekComm::Conferma()
{
    atRoutineBoundary(QStringLiteral("Sect. Conferma()"), [&] {
        const db::RecordsetPtr jobs = DatCom->Recordset();
        if (!commOnRecord(jobs)) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation);
            return;
        }
        ui::Tool &all = ActiveBar21->Bands(band).Tools(QStringLiteral("ALL"));
        // A disabled "ALL" means the caller wants whole jobs; a checked one means a line caller
        // takes the whole job this time. Both go past this block.
        if (all.Enabled() && !all.Checked()) {
            // line mode: the current line becomes a row of the caller's lines
            const db::RecordsetPtr line = DatComm->Recordset();
            if (!commOnRecord(line)) {
                ui::MsgBox(DizionMsg(5), ui::vbInformation);
                return;
            }
            // Without a recordset from the opener there is nowhere to add the line, so the call
            // ends without a message.
            const db::RecordsetPtr rows = DatMovv->Recordset();
            if (!rows)
                return;
            // The new row takes its document number from the Tag and keeps the job's number as
            // RIFCOMM. DATADOC joins the first four characters of DATA to the list's year:
            // "050324" with year "24" gives "0503" + "24".
            rows->AddNew();
            (*rows)[QStringLiteral("NUMERO_DOC")].setValue(vb::Val(DatMovv->Tag()));
            (*rows)[QStringLiteral("RIFCOMM")].setValue(jobs->value(QStringLiteral("NUMERO_DOC")));
            (*rows)[QStringLiteral("DATADOC")].setValue(jobs->value(QStringLiteral("DATA")).toString().left(4) +
                                                        year());
            // These fields have the same name on both sides; StrAdo1 must select them all, and
            // QUANTITA1 too, which is stored as QUANTITA.
            for (const char *field : {"CODICE", "CODICE1", "DESCRIZION", "DATACONS", "RIFSP", "NOTE"})
                (*rows)[QString::fromLatin1(field)].setValue(line->value(QString::fromLatin1(field)));
            (*rows)[QStringLiteral("QUANTITA")].setValue(line->value(QStringLiteral("QUANTITA1")));
            rows->Update();
            rows->MoveLast();
            return;
        }
        // a quantity only from a caller that asks for one (its quantity frame enabled)
        if (Frame1->isEnabled() && vb::Val(MaskEdBox1->text()) == 0) {
            // Val gives 0 for an empty or non-numeric text, so those are turned away as well.
            // RifCommesse disables the frame and so never meets this check.
            ui::MsgBox(DizionMsg(736), ui::vbInformation);
            MaskEdBox1->setFocus();
            return;
        }
        // RifCommesse sets "2003" and closes without a question; for other codes any answer but
        // Yes keeps the picker open.
        if (vrf != QLatin1String("2003") && ui::MsgBox(DizionMsg(126), ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
            return;
        // The window is closed but not destroyed, and DatCom keeps its position, so the opener can
        // still read the chosen job.
        hide();
        done(QDialog::Accepted);
    });
}

void RifCommesse(frmSeekComm &picker, const QString &callerCode, QWidget *callerWindow, db::Recordset *callerRecordset)
{
    atRoutineBoundary(QString(), [&] {
        // Set before the window is shown, so that a change of year lists jobs without a product
        // code too, as the statement below does.
        picker.setTag(QStringLiteral("Elenco Commesse"));
        picker.setWindowTitle(DizionMsg(1364));
        picker.Frame1->setEnabled(false);
        const QString yy =
            picker.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Anno")).Text().right(2);
        picker.setYear(yy);
        // Kept in the picker because searches and year changes reuse the same columns.
        picker.StrAdo0 =
            QStringLiteral("NUMERO_DOC, DATA, DESCRIZIONE, CODPROD, DATACONS, QTAPROD, ALIQCOD, PERC_IVA, PERC_IND");
        QString file = commesse();
        ConnectionPtr connection;
        db::RecordsetPtr list;
        // A non-zero result means the list did not open. The return leaves only the lambda, so the
        // release at the end still runs.
        if (ApriDBAdo(&picker, picker.DatCom, file,
                      QStringLiteral("SELECT ") + picker.StrAdo0 + QStringLiteral(" FROM tbCom") + yy +
                          QStringLiteral(" WHERE RUNDOC = 0"),
                      connection, list) != 0)
            return;
        // Fixed to "2003" whatever callerCode is; that skips both the line query and the closing
        // question.
        picker.vrf = QStringLiteral("2003");
        ui::setMousePointerDefault();
        picker.showModal();
        const db::RecordsetPtr jobs = picker.DatCom->Recordset();
        if (picker.vrf != QLatin1String("2003") || picker.result() != QDialog::Accepted || !commOnRecord(jobs))
            return;
        const QVariant job = jobs->value(QStringLiteral("NUMERO_DOC"));
        // The boxes are found by object name and filled through their text property, so their
        // class does not matter, and a missing window or box is skipped. With "2003" the values go
        // into the caller's current record instead, and no Update is issued here.
        if (callerCode != QLatin1String("2003")) {
            // the caller's two reference boxes, by their names
            if (QWidget *box =
                    callerWindow ? callerWindow->findChild<QWidget *>(QStringLiteral("TextRifCom")) : nullptr)
                box->setProperty("text", job.toString());
            if (QWidget *box =
                    callerWindow ? callerWindow->findChild<QWidget *>(QStringLiteral("TextRifComAnn")) : nullptr)
                box->setProperty("text", yy);
        } else if (callerRecordset) {
            (*callerRecordset)[QStringLiteral("RIFCOMM")].setValue(job);
            (*callerRecordset)[QStringLiteral("RIFCOMMANN")].setValue(yy);
        }
    });
    // Placed outside the boundary so that cancelled and failed runs also release the recordsets;
    // the job number has been handed over by then.
    picker.DatCom->setRecordset(nullptr);
    picker.DatComm->setRecordset(nullptr);
}
