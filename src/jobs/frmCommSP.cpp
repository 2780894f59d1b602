/*
 * Shows the product sheet of one job and edits it in place, through boxes bound to the job header
 * shared with the jobs window and to one row of the tbListaNote table for the year. ApriListaNote
 * is the way in: it binds the recordsets, finds or creates the notes row, enables the controls,
 * runs the dialog and tells the jobs window about changes. The changed state lives in the window
 * title, so the title must not be reset while the sheet is open. "Uscita", Esc and the confirmed
 * close button all end in leave(), which writes a pending notes edit; Update is not called on the
 * header here.
 */
#include "jobs/frmCommSP.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/FileDialog.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalJobs.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "jobs/ProductExplosion.h"
#include "jobs/frmComm.h"
#include "jobs/frmVarieCosti.h"
#include "lookup/SeekXXX.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Empty until setModalRunner fills it, and ApriListaNote then falls back on exec().
std::function<void(frmCommSP &)> &spModalRunner()
{
    static std::function<void(frmCommSP &)> runner;
    return runner;
}

// markChanged appends this text and changed() looks for it at the end of the title, so both must
// use the same constant.
const QString spChangeMark = QStringLiteral(" +++");

// The file name is joined on directly, so PathDitta has to end with a separator.
QString spCommesseFile()
{
    return GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
}

} // namespace

// The runner applies to every sheet opened afterwards, until an empty function is set.
void frmCommSP::setModalRunner(std::function<void(frmCommSP &)> runner)
{
    spModalRunner() = std::move(runner);
}

frmCommSP::frmCommSP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCommSP"));
    setWindowTitle(QStringLiteral("Scheda Prodotto"));
    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    for (const char *name : {"Stampa", "Uscita", "AggDat"})
        band.addTool(QString::fromLatin1(name), ui::ButtonTool, QString::fromLatin1(name));
    DatMov = new ui::DataControl(this);
    DatMovv = new ui::DataControl(this);
    DatLista = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    DatMovv->setObjectName(QStringLiteral("DatMovv"));
    DatLista->setObjectName(QStringLiteral("DatLista"));
    // The three controls stay hidden, so the sheet offers no way to move to another job. Their own
    // error display is cancelled, and errors other than 383 are shown in a message box instead.
    for (ui::DataControl *control : {DatMov, DatMovv, DatLista}) {
        control->hide();
        connect(control, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
            cancel = true;
            if (number != 383)
                ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
                           ui::vbOKOnly);
        });
    }

    auto *grid = new QGridLayout;
    int row = 0;
    // Each call takes the next row of the grid, so the order of the calls is the layout. A null
    // source leaves the box unbound, to be bound later or filled by hand.
    const auto box = [&](const char *name, const char *caption, ui::DataControl *source, const char *field) {
        auto *b = new ui::MaskEdBox(this);
        b->setObjectName(QString::fromLatin1(name));
        if (source) {
            b->setDataSource(source);
            b->setDataField(QString::fromLatin1(field));
        }
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QStringLiteral("Label") + QString::fromLatin1(name));
        grid->addWidget(l, row, 0);
        grid->addWidget(b, row++, 1);
        return b;
    };
    MaskEdBox24 = box("MaskEdBox24", "Prodotto", DatMov, "CODPROD");
    MaskEdBox26 = box("MaskEdBox26", "", DatMov, "DESPROD");
    MaskEdBox1 = box("MaskEdBox1", "Note varie", DatMov, "NOTEPROD");
    MaskEdBox2 = box("MaskEdBox2", "Q.tà Richiesta", DatMov, "QTAPROD");
    MaskEdBox22 = box("MaskEdBox22", "Schemi vari", DatMov, "SCHEMA1");
    MaskEdBox25 = box("MaskEdBox25", "Schemi vari", DatMov, "SCHEMA2");
    MaskEdBox29 = box("MaskEdBox29", "Elenco Materie Prime", DatMov, "COSTOMEDIO");
    MaskEdBox29->setToolTipText(QStringLiteral("(Costo Reale o Medio Calcolato ...)"));
    MaskEdBox30 = box("MaskEdBox30", "Elenco Varie", DatMov, "COSTIVARI");
    MaskEdBox92 = box("MaskEdBox92", "Data Prodotto", DatMov, "DATASP");
    MaskEdBox14 = box("MaskEdBox14", "Pezzi/Ora-Min. ...", DatLista, "PEZZI");
    MaskEdBox14->setToolTipText(QStringLiteral("(ricavati dal prodotto/distinta base)"));
    MaskEdBox66 = box("MaskEdBox66", "Prezzo unitario", DatLista, "PREZZ_PROD");
    MaskEdBox66->setToolTipText(QStringLiteral("(ricavato dal magazzino articoli)"));
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setToolTip(QStringLiteral("(Fatturato per Pezzi)"));
    grid->addWidget(Label5, row++, 1);
    // Created without a field, as are the two parameter boxes below: ApriListaNote binds the three
    // for a job and leaves them unbound for a quote.
    MaskEdBox3 = box("MaskEdBox3", "Codice Materia Prima (Tecn. 4.0)", nullptr, "");
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    auto *cncLabel = new QLabel(QStringLiteral("CNC"), this);
    cncLabel->setObjectName(QStringLiteral("LabelText2"));
    grid->addWidget(cncLabel, row, 0);
    grid->addWidget(Text2, row++, 1);
    MaskEdBox4 = box("MaskEdBox4", "Parametro 1", nullptr, "");
    MaskEdBox5 = box("MaskEdBox5", "Parametro 2", nullptr, "");
    // Not visible to the user; ApriListaNote stores the year of the job in it.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Elenco Prodotti Semilavorati-Finiti"));
    Command10 = new QPushButton(this);
    Command10->setObjectName(QStringLiteral("Command10"));
    Command10->setToolTip(QStringLiteral("Elenco dei Costi Vari Aggiuntivi ..."));
    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(this);
    Command3->setObjectName(QStringLiteral("Command3"));
    // The buttons are placed by row number beside the box they serve: row 0 is MaskEdBox24 and row
    // 7 is MaskEdBox30. By now row is 16, so row - 4 is 12, MaskEdBox3, and row - 3 is 13, Text2.
    // A box added or removed above means checking these numbers again.
    grid->addWidget(Command1, 0, 2);
    grid->addWidget(Command10, 7, 2);
    grid->addWidget(Command3, row - 4, 2);
    grid->addWidget(Command2, row - 3, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBar31);
    layout->addLayout(grid);

    DizionForm(2, objectName(), this);
    IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit"), QStringLiteral("AggDat,Calculate")};
    ActBarIco(ActiveBar31, QString(), icons, 0);
    // the product's price update is not offered
    band.Tools(QStringLiteral("AggDat")).setEnabled(false);

    // "Uscita" needs no boundary at this point because leave() sets its own around the write.
    // "AggDat" has no branch, being disabled.
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) {
        if (tool->Name() == QLatin1String("Stampa"))
            atRoutineBoundary(QString(), [&] { askAndPrintWindowImage(this); });
        else if (tool->Name() == QLatin1String("Uscita"))
            leave();
    });
    // the product among the articles with a bill of materials, exploded into the job's lines
    connect(Command1, &QPushButton::clicked, this, [this] { EsplodiDistinta(*this); });
    // the job's miscellaneous costs
    connect(Command10, &QPushButton::clicked, this, [this] {
        // The costs window is a local object and is destroyed as soon as ApriCostiVari returns.
        frmVarieCosti costs(this);
        ApriCostiVari(costs, *this);
    });
    connect(Command2, &QPushButton::clicked, this, &frmCommSP::SelCNC);
    connect(Command3, &QPushButton::clicked, this, [this] {
        atRoutineBoundary(
            QString(), [&] { SeekXXX(QStringLiteral("Codici Materia Prima"), this, DatMov->Recordset(), QString()); });
        // The lookup was given the header recordset, not the box, so the box is bound again to the
        // same field once it ends.
        MaskEdBox3->setDataField(MaskEdBox3->DataField());
    });
    // Validate comes as a box is left, so a number is checked and the sheet marked before the
    // focus has moved on.
    for (ui::MaskEdBox *number : {MaskEdBox2, MaskEdBox29, MaskEdBox30, MaskEdBox14, MaskEdBox66})
        connect(number, &ui::MaskEdBox::Validate, this, [this, number](bool &) { numberLeft(number); });
    // These two boxes hold the factors of the amount in Label5, so leaving either one recomputes
    // it.
    for (ui::MaskEdBox *number : {MaskEdBox14, MaskEdBox66})
        connect(number, &ui::MaskEdBox::LostFocus, this, &frmCommSP::ElabVeriff);
    // a required quantity of 0 is one piece
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, [this] { QtaProdMinima(); });
    // A result of 0 keeps the user in the box. The check is limited to a changed date, so an old
    // value that would fail does not trap someone who is just passing through.
    connect(MaskEdBox92, &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (MaskEdBox92->DataChanged() && VerifData(*MaskEdBox92, 0, 0, 0) == 0)
            cancel = true;
    });
}

void frmCommSP::numberLeft(ui::MaskEdBox *box)
{
    // Tabbing through an untouched box must not mark the sheet as changed, since the mark later
    // sets a flag in the jobs window.
    if (!box->DataChanged())
        return;
    VerifNumMask(*box, QStringLiteral("0"));
    markChanged();
}

void frmCommSP::QtaProdMinima()
{
    const db::RecordsetPtr header = DatMov->Recordset();
    // A null quantity also converts to 0, so it becomes 1 as well.
    if (header && header->hasCurrentRecord() && header->value(QStringLiteral("QTAPROD")).toDouble() == 0) {
        header->fields()[QStringLiteral("QTAPROD")].setValue(1);
        // The quantity was set in the recordset behind the box, so the recordset is handed over
        // again for the bound boxes to follow.
        DatMov->setRecordset(header);
    }
}

bool frmCommSP::changed() const
{
    return windowTitle().endsWith(spChangeMark);
}

// The test keeps the mark from piling up: however many edits are made, the title carries it once.
void frmCommSP::markChanged()
{
    if (!changed())
        setWindowTitle(windowTitle() + spChangeMark);
}

// With PEZZI 120 and PREZZ_PROD 2.5 the label shows 300 with two decimals. A null price leaves the
// pieces unmultiplied, giving 120, whereas a price of 0 gives 0. Without a notes row the label
// keeps its text.
void frmCommSP::ElabVeriff()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabVeriff()"), [&] {
        const db::RecordsetPtr notes = DatLista->Recordset();
        if (!notes || !notes->hasCurrentRecord())
            return;
        double pieces = notes->value(QStringLiteral("PEZZI")).toDouble();
        const QVariant price = notes->value(QStringLiteral("PREZZ_PROD"));
        if (!price.isNull())
            pieces *= price.toDouble();
        Label5->setText(vb::Format(pieces, QStringLiteral("#,###.#0"), vb::Locale::forIso(GLocale().Iso)));
    });
}

void frmCommSP::SelCNC()
{
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        if (!header || !header->hasCurrentRecord())
            return;
        // the starting folder: the shared folder, else the read folder, else the CNC folder
        QString folder = GFolders().CartellaCondivisa;
        db::Connection connection;
        connection.Open(connectionStringFor(spCommesseFile()));
        const db::RecordsetPtr conf =
            connection.OpenRecordset(QStringLiteral("SELECT PATHREAD, PATHCNC FROM tbConfTech"));
        if (conf && !conf->Eof()) {
            // Each path that is not blank replaces the one before, so PATHCNC wins over PATHREAD,
            // and the shared folder remains when both are blank.
            for (const char *field : {"PATHREAD", "PATHCNC"}) {
                const QString path = conf->value(QString::fromLatin1(field)).toString().trimmed();
                if (!path.isEmpty())
                    folder = path;
            }
        }
        // Closed before the dialog opens, so the database is not held while the user browses.
        connection.Close();
        QString filter, title = zavroTitle, start = db::hostPath(folder);
        const QString chosen = DocApriFile(QStringLiteral("Save"), filter, title, start, this);
        // a cancelled dialog keeps the file the job had
        if (chosen.isEmpty())
            return;
        header->fields()[QStringLiteral("CNC0")].setValue(QDir::toNativeSeparators(chosen));
        // Text2 is not bound to the header, so it has to be filled by hand. Reading the field back
        // shows what the recordset now holds.
        Text2->setText(header->value(QStringLiteral("CNC0")).toString());
        markChanged();
    });
}

void frmCommSP::leave()
{
    // a pending edit of the notes row is written before the sheet goes
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr notes = DatLista->Recordset();
        // Update is called only when an edit is open on the notes row.
        if (notes && notes->EditMode() != db::adEditNone)
            notes->Update();
    });
    // This stands outside the boundary, so an error caught while writing the notes does not keep
    // the sheet open. done() then gives exec() its result.
    hide();
    done(QDialog::Accepted);
}

void frmCommSP::closeEvent(QCloseEvent *event)
{
    // No is the default button, so pressing Enter by habit keeps the sheet open.
    if (ui::MsgBox(DizionMsg(620), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, zavroTitle) != ui::vbYes) {
        event->ignore();
        return;
    }
    // The event is refused even after a yes, because leave() does the closing itself; QDialog's
    // own handling would reject the dialog.
    event->ignore();
    leave();
}

void frmCommSP::keyPressEvent(QKeyEvent *event)
{
    // Esc leaves without the question that closeEvent asks. It must not reach QDialog, whose
    // reject() would skip the writing of the notes.
    if (event->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ApriListaNote(frmCommSP &sheet, frmComm &jobs, const QString &caller, const QString &year, bool editable)
{
    // The caller code decides between quote and job for the whole routine: which boxes are bound,
    // which notes row is read and what is enabled.
    const bool quote = caller == QLatin1String("3001");
    const bool shown = atRoutineBoundary(QString(), [&] {
        sheet.callerCode = caller;
        sheet.setWindowTitle(DizionMsg(1378));
        sheet.Text1->setText(year);
        if (!quote) {
            const std::pair<ui::MaskEdBox *, const char *> tech[] = {
                {sheet.MaskEdBox3, "CODMP"}, {sheet.MaskEdBox4, "CNC01"}, {sheet.MaskEdBox5, "CNC02"}};
            for (const auto &[box, field] : tech) {
                box->setDataSource(sheet.DatMov);
                box->setDataField(QString::fromLatin1(field));
            }
        }
        // These are the jobs window's own recordsets, not copies, so what is typed here changes
        // the header row that window is showing.
        sheet.DatMovv->setRecordset(jobs.DatMovv->Recordset());
        sheet.DatMov->setRecordset(jobs.DatMov->Recordset());
        const db::RecordsetPtr header = jobs.DatMov->Recordset();
        if (!quote)
            sheet.Text2->setText(header->value(QStringLiteral("CNC0")).toString());
        const QVariant job = header->value(QStringLiteral("NUMERO_DOC"));
        QString file = spCommesseFile();
        ConnectionPtr connection;
        db::RecordsetPtr notes;
        // A table name cannot be a parameter, so the last two characters of the year are joined
        // on: 2024 gives tbListaNote24. The job number does go in as a parameter. TIPO separates
        // the two kinds of notes, so a quote and a job with the same number keep different rows.
        const QString statement =
            QStringLiteral("SELECT * FROM tbListaNote") + year.right(2) + QStringLiteral(" WHERE NUMERO_DOC = ?") +
            (quote ? QStringLiteral(" AND TIPO = 'P'") : QStringLiteral(" AND (TIPO IS NULL OR RTrim(TIPO) = '')"));
        // The exception leaves the boundary with shown false, and the dialog is then not opened on
        // missing data.
        if (ApriDBAdo(&sheet, sheet.DatLista, file, statement, connection, notes, {job}) != 0)
            throw std::runtime_error("notes");
        notes = sheet.DatLista->Recordset();
        // The first opening for a job creates its notes row, so the bound boxes have something to
        // write to. TIPO must be set for a quote, or the Requery below would not find the row with
        // its own condition.
        if (notes->RecordCount() <= 0) {
            notes->AddNew();
            notes->fields()[QStringLiteral("NUMERO_DOC")].setValue(job);
            if (quote)
                notes->fields()[QStringLiteral("TIPO")].setValue(QStringLiteral("P"));
            notes->Update();
            notes->Requery();
            notes->MoveFirst();
            sheet.DatLista->setRecordset(notes);
        }
        // findChildren also returns the inner parts of compound widgets, so the parent test limits
        // the loop to the sheet's direct children. The toolbar, labels and Command10 are passed
        // over, which lets a job that cannot be edited still be closed and its costs opened.
        for (QWidget *control : sheet.findChildren<QWidget *>()) {
            if (control == sheet.ActiveBar31 || qobject_cast<QLabel *>(control) || control == sheet.Command10 ||
                control->parentWidget() != &sheet)
                continue;
            control->setEnabled(editable);
        }
        // This must follow the loop, which has just enabled these controls on an editable quote.
        for (QWidget *tech : std::initializer_list<QWidget *>{sheet.MaskEdBox3, sheet.MaskEdBox4, sheet.MaskEdBox5,
                                                              sheet.Command2, sheet.Command3})
            tech->setEnabled(editable && !quote);
        if (quote)
            sheet.Command10->hide();
        // Loading the row does not count as leaving a box, so the amount is computed once here for
        // the first display.
        sheet.ElabVeriff();
    });
    if (!shown)
        return;
    if (spModalRunner())
        spModalRunner()(sheet);
    else
        sheet.exec();
    // The mark is read from the title after the dialog has ended, however it was closed, and
    // switches on the recalculation tool in the jobs window.
    if (sheet.changed())
        jobs.ActiveBar22->Bands(QStringLiteral("Principale"))
            .Tools(QStringLiteral("Ricalcolo Mov.to"))
            .setChecked(true);
}
