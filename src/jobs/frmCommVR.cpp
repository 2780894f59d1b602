/*
 * Edits the miscellaneous data of a job or quote: call type, serial and manual, references, dates,
 * notes and the three approvals. ApriTipoCh lends the jobs window's recordsets to the dialog, so
 * the bound boxes work directly on the job's header. A new delivery date can be carried to the
 * lines through a separate connection. That change is recorded as a mark at the end of the window
 * title, which ApriTipoCh reads after the dialog closes to tick "Ricalcolo Mov.to".
 */
#include "jobs/frmCommVR.h"

#include "core/CommonRoutines.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalJobs.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "jobs/engine/JobMiscData.h"
#include "jobs/frmComm.h"
#include "jobs/frmVarie.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Holds the one replaceable runner in a function-local static, built at first use, so it is ready
// whatever the initialisation order of other globals. While it is empty the dialog runs through
// exec().
std::function<void(frmCommVR &)> &commVRModalRunner()
{
    static std::function<void(frmCommVR &)> runner;
    return runner;
}

// The object name matters beyond display: the constructor looks labels up by name.
template <typename T> T *commVRNamed(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Used both to write and to detect the mark; the two places must agree, or a change would not
// reach the jobs window.
const QString changeMark = QStringLiteral("+++");

} // namespace

void frmCommVR::setModalRunner(std::function<void(frmCommVR &)> runner)
{
    commVRModalRunner() = std::move(runner);
}

frmCommVR::frmCommVR(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCommVR"));
    setWindowTitle(QStringLiteral("Varie"));

    ActiveBar31 = commVRNamed<ui::CommandBar>(this, "ActiveBar31");
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"));

    DatMov = commVRNamed<ui::DataControl>(this, "DatMov");
    DatMovv = commVRNamed<ui::DataControl>(this, "DatMovv");
    DatTC = commVRNamed<ui::DataControl>(this, "DatTC");
    for (ui::DataControl *control : {DatMov, DatMovv, DatTC}) {
        control->hide();
        connect(control, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
            // The control's own handling is cancelled for each error. Number 383 passes silently,
            // the others are shown with number and description.
            cancel = true;
            if (number != 383)
                ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
                           ui::vbOKOnly);
        });
    }

    auto *approvals = commVRNamed<QGroupBox>(this, "Frame1");
    approvals->setTitle(QStringLiteral(" Visti ... "));
    Check8 = commVRNamed<QCheckBox>(approvals, "Check8");
    Check8->setText(QStringLiteral("Resp. Commerciale"));
    Check7 = commVRNamed<QCheckBox>(approvals, "Check7");
    Check7->setText(QStringLiteral("Direzione"));
    Check5 = commVRNamed<QCheckBox>(approvals, "Check5");
    Check5->setText(QStringLiteral("Resp. Produzione"));
    auto *approvalsLayout = new QHBoxLayout(approvals);
    for (QCheckBox *box : {Check8, Check7, Check5})
        approvalsLayout->addWidget(box);

    DBCombo5 = commVRNamed<ui::DataCombo>(this, "DBCombo5");
    DBCombo5->setToolTip(QStringLiteral("Doppio-Click elimina ..."));
    // Two recordsets meet in this combo: DatTC supplies the rows, showing XXX and giving CODICE,
    // and the chosen code goes to CODICE_TC of the header in DatMov.
    DBCombo5->setRowSource(DatTC);
    DBCombo5->setListField(QStringLiteral("XXX"));
    DBCombo5->setBoundColumn(QStringLiteral("CODICE"));
    DBCombo5->setDataSource(DatMov);
    DBCombo5->setDataField(QStringLiteral("CODICE_TC"));

    auto *grid = new QGridLayout;
    int row = 0;
    // Builds one captioned box on the next grid row, bound to a header field. The label is named
    // "Label" plus the box name, as in LabelMaskEdBox27, and the caption table further down relies
    // on that. The last argument hands the label back where it is needed later.
    const auto box = [&](const char *name, const char *caption, const char *field, QLabel **label = nullptr) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QStringLiteral("Label") + QString::fromLatin1(name));
        auto *b = commVRNamed<ui::MaskEdBox>(this, name);
        b->setDataSource(DatMov);
        b->setDataField(QString::fromLatin1(field));
        grid->addWidget(l, row, 0);
        grid->addWidget(b, row, 1);
        ++row;
        if (label)
            *label = l;
        return b;
    };
    auto *callType = new QLabel(QStringLiteral("Tipo Chiamata"), this);
    callType->setObjectName(QStringLiteral("LabelDBCombo5"));
    grid->addWidget(callType, row, 0);
    grid->addWidget(DBCombo5, row++, 1);
    MaskEdBox27 = box("MaskEdBox27", "Matricola", "MATRICOLA");
    MaskEdBox28 = box("MaskEdBox28", "Manuale", "MANUALE");
    MaskEdBox22 = box("MaskEdBox22", "ISO", "ISO1");
    MaskEdBox25 = box("MaskEdBox25", "ISO", "ISO2");
    MaskEdBox1 = box("MaskEdBox1", "ISO", "ISO3");
    MaskEdBox8 = box("MaskEdBox8", "Operatore", "OPERATORE");
    MaskEdBox23 = box("MaskEdBox23", "Consegna Prev.", "DATACONS");
    MaskEdBox93 = box("MaskEdBox93", "Inizio Lavori", "DATAINIZLAV", &Label93);
    MaskEdBox16 = box("MaskEdBox16", "Fine Lavori", "DATAFINLAV", &Label16);
    MaskEdBox18 = box("MaskEdBox18", "Rif. Lancio/Carico Prod.", "RIFLANCIO");
    MaskEdBox2 = box("MaskEdBox2", "Rif. Movimento/Bis", "RIFCOMM");
    MaskEdBox41 = box("MaskEdBox41", "Rif. Movimento/Bis", "RIFCOMMBIS");
    MaskTickk = box("MaskTickk", "Rif. Ticket", "REQNUM");
    MaskEdBox12 = box("MaskEdBox12", "Annotazioni", "ANNOTAZ");

    Command8 = commVRNamed<QPushButton>(this, "Command8");
    Command8->setText(QStringLiteral("..."));
    Command1 = commVRNamed<QPushButton>(this, "Command1");
    Command1->setText(QStringLiteral("-->"));
    Command1->setToolTip(QStringLiteral("Trasferisce su anagrafica ..."));
    Command2 = commVRNamed<QPushButton>(this, "Command2");
    Command2->setToolTip(QStringLiteral("Visualizza Ticket"));
    Command2->setText(QStringLiteral("Ticket"));
    // Row 1 is the row of MaskEdBox27, since the call type took row 0; a row inserted above it
    // would need these numbers changed.
    grid->addWidget(Command8, 1, 2);
    grid->addWidget(Command1, 1, 3);
    grid->addWidget(Command2, 12, 2);
    Image1 = commVRNamed<QLabel>(this, "Image1");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBar31);
    layout->addWidget(approvals);
    layout->addLayout(grid);
    layout->addWidget(Image1);

    // translation, toolbar pictures and the company's captions of the jobs window
    DizionForm(2, objectName(), this);
    IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBar31, QString(), icons, 0);
    const std::array<QString, 25> &c = GJobs().CaptCommesse;
    const auto caption = [&c](size_t entry, auto *control) {
        if (!c[entry].isEmpty())
            control->setText(c[entry]);
    };
    caption(15, Check5);
    caption(16, Check7);
    caption(17, Check8);
    // the labels by the boxes they caption, whatever language the window reads
    const std::pair<size_t, const char *> labels[] = {
        {11, "LabelMaskEdBox27"}, {12, "LabelMaskEdBox28"}, {5, "LabelMaskEdBox18"}, {20, "LabelDBCombo5"},
        {22, "LabelMaskEdBox22"}, {22, "LabelMaskEdBox25"}, {22, "LabelMaskEdBox1"}};
    for (const auto &[entry, name] : labels)
        if (auto *label = findChild<QLabel *>(QString::fromLatin1(name)))
            caption(entry, label);
    // tickets are not kept by this system
    MaskTickk->setEnabled(false);
    Command2->setEnabled(false);

    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, &frmCommVR::onTool);
    connect(Command8, &QPushButton::clicked, this, [this] {
        // the serial-number list, titled "Matricole, ..." (in the user's language) and after this window
        frmVarie list(this);
        RifMatricole(list, *this, DizionMsg(12200) + QStringLiteral(" (") + windowTitle() + u')', 2);
    });
    connect(Command1, &QPushButton::clicked, this, &frmCommVR::CopiaMatricola);
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (MaskTickk->Text().trimmed().isEmpty())
            ui::MsgBox(DizionMsg(24), ui::vbInformation, zavroTitle);
    });
    const struct {
        QCheckBox *box;
        const char *field;
    } checks[] = {{Check8, "VISTOC"}, {Check7, "VISTOD"}, {Check5, "VISTOP"}};
    // The approval boxes are not data bound, so their state is written to the header here and read
    // from it in ApriTipoCh.
    for (const auto &check : checks) {
        const QString field = QString::fromLatin1(check.field);
        // The clicked signal comes from the user alone, not from setChecked, so loading the boxes
        // does not write to the header. The value is put in the field as 1 or 0 without an Update
        // here.
        connect(check.box, &QCheckBox::clicked, this, [this, field](bool on) {
            const db::RecordsetPtr header = DatMov->Recordset();
            if (header && header->hasCurrentRecord())
                header->fields()[field].setValue(on ? 1 : 0);
        });
    }
    connect(DBCombo5, &ui::DataCombo::DblClick, this, [this] {
        const db::RecordsetPtr header = DatMov->Recordset();
        // A disabled combo is checked explicitly, so the double click cannot clear the code on a
        // window opened for reading.
        if (!DBCombo5->isEnabled() || DBCombo5->Text().trimmed().isEmpty() || !header || !header->hasCurrentRecord())
            return;
        atRoutineBoundary(QStringLiteral("Sect. DBCombo5_DblClick()"), [&] {
            CancCampoRs(QStringLiteral("CODICE_TC"), *header);
            DBCombo5->setText(QString());
        });
    });
    // An empty date is accepted, which lets the user clear it; any other text must pass VerifData,
    // where 0 means refused and keeps the focus in the box.
    for (ui::MaskEdBox *date : {MaskEdBox93, MaskEdBox16})
        connect(date, &ui::MaskEdBox::Validate, this, [date](bool &cancel) {
            if (!date->ClipText().trimmed().isEmpty() && VerifData(*date, 0, 0, 0) == 0)
                cancel = true;
        });
    connect(MaskEdBox23, &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (!ValidaConsegna())
            cancel = true;
    });
}

// Tools are recognised by name, which stays the same when their captions are translated.
void frmCommVR::onTool(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Stampa"))
        atRoutineBoundary(QStringLiteral("Sect. ActiveBar31_ToolClick()"), [&] { askAndPrintWindowImage(this); });
    else if (tool->Name() == QLatin1String("Uscita"))
        Uscita();
}

// The common way out for the toolbar, Escape and a confirmed close. It ends with accept because
// the edits are already in the shared header, so there is no separate cancel result.
void frmCommVR::Uscita()
{
    hide();
    accept();
}

// Adds the mark once, however many times the date is carried to the lines.
void frmCommVR::markChanged()
{
    if (!windowTitle().endsWith(changeMark))
        setWindowTitle(windowTitle() + changeMark);
}

void frmCommVR::closeEvent(QCloseEvent *event)
{
    // The default button is the second one, No, so pressing Enter by habit keeps the window open.
    // The toolbar exit and Escape do not ask.
    if (ui::MsgBox(DizionMsg(620), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, zavroTitle) != ui::vbYes) {
        event->ignore();
        return;
    }
    event->accept();
    Uscita();
}

void frmCommVR::keyPressEvent(QKeyEvent *event)
{
    // Handled here because QDialog would answer Escape with reject instead of the common exit.
    if (event->key() == Qt::Key_Escape) {
        Uscita();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns false only for a date that VerifData refuses, which makes the caller cancel leaving the
// box. Declining to carry the date to the lines still accepts it for the header.
bool frmCommVR::ValidaConsegna()
{
    // consegna_ is the last date already dealt with. Without this comparison, leaving the box
    // again with the same date would repeat the question.
    if (!MaskEdBox23->DataChanged() || MaskEdBox23->Text() == consegna_)
        return true;
    bool accepted = true;
    atRoutineBoundary(QStringLiteral("Sect. MaskEdBox23_Validate()"), [&] {
        // A cleared date skips the check and goes on to the question, so an empty value can be
        // carried to the lines as well.
        if (!MaskEdBox23->ClipText().trimmed().isEmpty() && VerifData(*MaskEdBox23, 0, 0, 0) == 0) {
            accepted = false;
            return;
        }
        const db::RecordsetPtr header = DatMov->Recordset();
        const db::RecordsetPtr lines = DatMovv->Recordset();
        // The tests run from left to right, so the question is not asked when there is no current
        // job or it has no lines.
        if (!header || !header->hasCurrentRecord() || !lines || lines->RecordCount() <= 0 ||
            ui::MsgBox(DizionMsg(71), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes) {
            // The date is remembered after a No as well; the question comes back only when the
            // text changes.
            consegna_ = MaskEdBox23->Text();
            return;
        }
        db::Connection connection;
        connection.Open(linesConnectionString);
        // The mark is set only if at least one line was affected: a result of 0 leaves the totals
        // as they are.
        if (carryPlannedDate(connection, linesTable, header->value(QStringLiteral("NUMERO_DOC")).toLongLong(),
                             MaskEdBox23->Text()) > 0)
            markChanged();
        connection.Close();
        consegna_ = MaskEdBox23->Text();
        // The lines were changed through another connection, so the recordset shared with the jobs
        // window has to be read again to show the new dates.
        lines->Requery();
        if (lines->RecordCount() > 0)
            lines->MoveFirst();
    });
    return accepted;
}

// Copies the serial in the box, with the manual and the two schemes of the header, to the
// serial-number list. Nothing happens without a current job or with a blank serial, and the user
// must confirm first.
void frmCommVR::CopiaMatricola()
{
    const db::RecordsetPtr header = DatMov->Recordset();
    if (!header || !header->hasCurrentRecord() || MaskEdBox27->Text().trimmed().isEmpty())
        return;
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    atRoutineBoundary(QString(), [&] {
        const auto text = [&header](const char *field) { return header->value(QString::fromLatin1(field)).toString(); };
        db::Connection connection;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
        connection.Open(connectionStringFor(file));
        // The serial is taken from the box and trimmed, the other three values from the header
        // record. The question is passed as a function, so copySerialToList decides whether to ask
        // it; just a Yes gives true.
        copySerialToList(connection, {MaskEdBox27->Text().trimmed(), text("MANUALE"), text("SCHEMA1"), text("SCHEMA2")},
                         [] {
                             return ui::MsgBox(DizionMsg(159) + QStringLiteral("\r\n") + DizionMsg(655),
                                               ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
                         });
        connection.Close();
    });
}

// Prepares the dialog for the job or quote on the jobs window, runs it and passes a change back.
// Returns false only when the call types cannot be opened, and then the dialog is not shown.
bool ApriTipoCh(frmCommVR &window, frmComm &jobs, const QString &caller, bool editable)
{
    window.setWindowTitle(DizionMsg(1380));
    const std::array<QString, 25> &c = GJobs().CaptCommesse;
    if (!c[8].isEmpty())
        window.Label93->setText(c[8]);
    if (!c[9].isEmpty())
        window.Label16->setText(c[9]);
    // A quote has no start and end of work here, so both boxes are hidden with their labels.
    if (caller == QLatin1String("3001"))
        for (QWidget *w :
             std::initializer_list<QWidget *>{window.MaskEdBox93, window.MaskEdBox16, window.Label93, window.Label16})
            w->hide();
    if (jobs.Tag() == QLatin1String("Invio Dati 4.0 ...") || jobs.Tag().endsWith(QLatin1String("Contratti"))) {
        window.Command8->hide();
        window.Command1->hide();
    }
    QString file = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr types;
    // The call types are opened before the header is bound, so the combo already has its rows when
    // the job's code arrives.
    if (ApriDBAdo(&window, window.DatTC, file, QStringLiteral("SELECT * FROM tbTipoCh ORDER BY XXX"), connection,
                  types) != 0)
        return false;
    // ValidaConsegna writes to this table through this connection string, so both must be set
    // before the dialog runs.
    window.linesTable = jobs.TBComm;
    window.linesConnectionString = jobs.DatMovv->ConnectionString();
    window.DatMovv->setRecordset(jobs.DatMovv->Recordset());
    window.DatMov->setRecordset(jobs.DatMov->Recordset());
    // Read after binding, when the box shows the stored date, so that date counts as already dealt
    // with and raises no question.
    window.consegna_ = window.MaskEdBox23->Text();
    if (const db::RecordsetPtr header = jobs.DatMov->Recordset(); header && header->hasCurrentRecord()) {
        window.Check8->setChecked(header->value(QStringLiteral("VISTOC")).toInt() != 0);
        window.Check7->setChecked(header->value(QStringLiteral("VISTOD")).toInt() != 0);
        window.Check5->setChecked(header->value(QStringLiteral("VISTOP")).toInt() != 0);
    }
    for (QWidget *control : window.findChildren<QWidget *>()) {
        // Only direct children are switched here, which leaves out the inner parts of composite
        // controls. MaskEdBox8 keeps its state, and the two ticket controls stay disabled as the
        // constructor left them.
        if (control == window.ActiveBar31 || qobject_cast<QLabel *>(control) || control == window.MaskEdBox8 ||
            control == window.MaskTickk || control == window.Command2 || control->parentWidget() != &window)
            continue;
        control->setEnabled(editable);
    }
    // These boxes sit inside Frame1, so the loop above passes over them and they need their own
    // step.
    for (QCheckBox *box : {window.Check8, window.Check7, window.Check5})
        box->setEnabled(editable);
    if (commVRModalRunner())
        commVRModalRunner()(window);
    else
        window.exec();
    // The tick is only ever set here: without the mark, a recompute already pending on the jobs
    // window stays pending.
    if (window.windowTitle().endsWith(changeMark))
        jobs.ActiveBar22->Bands(QStringLiteral("Principale"))
            .Tools(QStringLiteral("Ricalcolo Mov.to"))
            .setChecked(true);
    return true;
}
