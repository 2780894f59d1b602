/*
 * Shows the rows of tbVarie, or those of tbMatricole in serials mode, as a searchable list with a
 * detail page, and serves as a picker for other windows. The grid and the detail boxes share one
 * data control, DatMov, so they follow the same current row. An opener function prepares the
 * window, sets the column list StrAdo0, opens the list and runs the window modally. The search
 * boxes rebuild the statement from StrAdo0, so it has to be set before they can work. Conferma
 * only marks the choice and hides the window; the opener then reads the current row and copies its
 * values to the caller.
 */
#include "jobs/frmVarie.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalJobs.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalPrintLists.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/VisNote.h"
#include "core/windows/WindowImagePrint.h"
#include "jobs/engine/JobCaptions.h"
#include "jobs/frmComm.h"
#include "jobs/frmCommVR.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// The static lives inside the function and is returned by reference, so setModalRunner and
// runModal work on the same object, and it exists from the first call on. An empty function means
// the normal modal loop.
std::function<void(frmVarie &)> &varieModalRunner()
{
    static std::function<void(frmVarie &)> runner;
    return runner;
}

QString commesseFile()
{
    return GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
}

// Opens the list on a statement with its bound values.
void openList(frmVarie &window, const QString &statement, const QVariantList &params = {})
{
    // The path goes into a local first because ApriDBAdo is also handed the connection and
    // recordset as variables. The control takes over the connection string only when the result is
    // 0 and a connection exists; otherwise it keeps the one it had.
    QString file = commesseFile();
    ConnectionPtr connection;
    db::RecordsetPtr rs;
    if (ApriDBAdo(&window, window.DatMov, file, statement, connection, rs, params) == 0 && connection)
        window.DatMov->setConnectionString(connection->ConnectionString);
}

} // namespace

void frmVarie::setModalRunner(std::function<void(frmVarie &)> runner)
{
    varieModalRunner() = std::move(runner);
}

// A window that is not loaded returns at once without being shown, so openers must test
// confirmed() and the current row afterwards rather than assume that the user chose something.
void frmVarie::runModal()
{
    if (!loaded())
        return;
    if (varieModalRunner())
        varieModalRunner()(*this);
    else
        exec();
}

// The order matters: bar, data control and grid come first because the detail boxes and setUpList
// refer to them. ElabCampi needs the grid columns and the technical boxes, and the search signals
// are connected last, so nothing set during construction starts a query.
frmVarie::frmVarie(QWidget *parent) : ListDetailDialog(QStringLiteral("frmVarie"), 11400, 6000, parent)
{
    setWindowTitle(QStringLiteral("Elenco ..."));
    setTag(QStringLiteral("Elenco ..."));

    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // The first text of each entry is the tool's name, the key by which tool(), onTool and the
    // openers find it. Renaming one here means changing it in all those places.
    const char *const tools[][3] = {
        {"Nuovo", "New", "Crea (F4)"},      {"Elimina", "Delete", "Cancella (F5)"}, {"Note", "Note", ""},
        {"Stampa", "Print", "Stampa (F8)"}, {"Conferma", "Ok", "Conferma (F2)"},    {"Uscita", "Exit", "Uscita (Esc)"}};
    for (const auto &t : tools)
        band.addTool(QString::fromUtf8(t[0]), ui::ButtonTool, QString::fromUtf8(t[1]))
            .setToolTipText(QString::fromUtf8(t[2]));
    IconList icons{QStringLiteral("Note,Default"), QStringLiteral("Conferma,Select"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBar21, QString(), icons, 0);
    IconList editIcons{QStringLiteral("Nuovo,New"), QStringLiteral("Elimina,Delete")};
    ActBarIco(ActiveBar21, QString(), editIcons, 1);

    DatMov = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    connectRecordCounter(DatMov);
    // Setting cancel for each error keeps the control from going on with its own handling. Number
    // 383 is dropped silently; the others are shown with number and description.
    connect(DatMov, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
        cancel = true;
        if (number != 383)
            ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
                       ui::vbOKOnly);
    });
    GridMov = new ui::DataGrid(this);
    GridMov->setObjectName(QStringLiteral("GridMov"));
    GridMov->setDataSource(DatMov);
    GridMov->addColumn(QStringLiteral("CODDES"), QStringLiteral("Codice"));
    GridMov->addColumn(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"));
    // These become grid columns 2 to 11, after the code at 0 and the description at 1. ElabCampi
    // and RifMatricole address columns by these positions, so a column inserted before them would
    // shift the titles.
    for (int i = 1; i <= 10; ++i)
        GridMov->addColumn(QStringLiteral("CAMPO") + QString::number(i), QString());
    GridMov->setHoldLayout(true);
    connectGridShortcuts(GridMov);

    MaskEdBox20 = new ui::MaskEdBox(this);
    MaskEdBox20->setObjectName(QStringLiteral("MaskEdBox20"));
    MaskEdBox20->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox1 = new ui::MaskEdBox(this);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));

    // The cast holds only while the base dialog's main layout is a QVBoxLayout. Position 0 puts
    // the toolbar above the pages.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, ActiveBar21);
    auto *search = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("Ricerca per ..."), this);
    searchLabel->setObjectName(QStringLiteral("LabelMaskEdBox20"));
    search->addWidget(searchLabel);
    search->addWidget(MaskEdBox20);
    search->addWidget(MaskEdBox1, 1);
    listPage()->addLayout(search);
    listPage()->addWidget(GridMov, 1);
    listPage()->addWidget(DatMov);

    MaskEdBox2 = addDetailBox(QStringLiteral("MaskEdBox2"), QStringLiteral("Codice"), DatMov, QStringLiteral("CODDES"));
    // Fifteen character places; NuovoRecord selects the same number of characters when it puts the
    // cursor here.
    MaskEdBox2->setMask(QStringLiteral(">") + QString(15, u'&'));
    MaskEdBox3 = addDetailBox(QStringLiteral("MaskEdBox3"), QStringLiteral("Descrizione"), DatMov,
                              QStringLiteral("DESCRIZIONE"));
    MaskEdBox3->setMaxLength(50);
    for (int i = 0; i < 10; ++i) {
        // Box names run three ahead of the field numbers: i = 0 gives MaskEdBox4 on CAMPO1, i = 9
        // gives MaskEdBox13 on CAMPO10. Only the first box starts with a label; ElabCampi may
        // replace the labels later.
        technical[i] = addDetailBox(QStringLiteral("MaskEdBox") + QString::number(i + 4),
                                    i == 0 ? QStringLiteral(" Dati tecnici ... ") : QString(), DatMov,
                                    QStringLiteral("CAMPO") + QString::number(i + 1));
        technical[i]->setMaxLength(50);
    }
    setUpList(DatMov, GridMov, QStringLiteral("SQZ"), QStringLiteral("SELECT * FROM tbVarie WHERE SQZ = ?"));

    DizionForm(2, objectName(), this);
    ElabCampi();

    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmVarie::onTool);
    // Without RicTab each change of the text searches at once. With RicTab only emptying the box
    // does, which brings the unfiltered list back; a typed text waits until the focus leaves the
    // box.
    connect(MaskEdBox20, &ui::MaskEdBox::Change, this, [this] {
        if (!GOptions().RicTab || MaskEdBox20->Text().trimmed().isEmpty())
            VerSql(1);
    });
    connect(MaskEdBox1, &ui::MaskEdBox::Change, this, [this] {
        if (!GOptions().RicTab || MaskEdBox1->Text().trimmed().isEmpty())
            VerSql(2);
    });
    connect(MaskEdBox20, &ui::MaskEdBox::LostFocus, this, [this] {
        if (GOptions().RicTab && !MaskEdBox20->Text().trimmed().isEmpty())
            VerSql(1);
    });
    // The second box searches on leaving only when the first is empty. With "AB" in the first box
    // and "X" in the second, leaving the second keeps the list filtered by "AB", since the two
    // filters are never combined.
    connect(MaskEdBox1, &ui::MaskEdBox::LostFocus, this, [this] {
        if (GOptions().RicTab && !MaskEdBox1->Text().trimmed().isEmpty() && MaskEdBox20->Text().trimmed().isEmpty())
            VerSql(2);
    });
}

ui::Tool &frmVarie::tool(const QString &name)
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(name);
}

// Takes the technical titles from the first row of tbVarieCnf and gives each one to both the grid
// column and the label of the matching detail box. Without a row the present titles stay.
void frmVarie::ElabCampi()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabCampi()"), [&] {
        db::Connection connection;
        connection.Open(connectionStringFor(commesseFile()));
        const db::RecordsetPtr cnf =
            connection.OpenRecordset(QStringLiteral("SELECT DATITECNICI, STRINGA1, STRINGA2 FROM tbVarieCnf"));
        if (!cnf || cnf->Eof())
            return;
        // Each string holds five titles in slots of 19 characters, of which the first 15 are read:
        // slot 1 covers positions 19 to 33. A blank string changes nothing, but a string that is
        // merely too short gives empty titles for its missing slots.
        const auto titles = [this](const QString &row, int firstColumn) {
            if (row.trimmed().isEmpty())
                return;
            for (int i = 0; i < 5; ++i) {
                const QString title = row.mid(i * 19, 15).trimmed();
                GridMov->Columns(firstColumn + i).setCaption(title);
                // Column 2 belongs to technical[0], hence the subtraction. For STRINGA2,
                // firstColumn is 7, so its titles go to technical[5] to technical[9], that is
                // CAMPO6 to CAMPO10.
                if (auto *label = qobject_cast<QLabel *>(detailForm()->labelForField(technical[firstColumn - 2 + i])))
                    label->setText(title);
            }
        };
        titles(cnf->value(QStringLiteral("STRINGA1")).toString(), 2);
        titles(cnf->value(QStringLiteral("STRINGA2")).toString(), 7);
    });
}

// Reopens the list filtered by one search box: kind 1 looks in the code or serial number, any
// other kind in the description or manual. Each call builds the whole statement anew, so the last
// search replaces the one before.
void frmVarie::VerSql(int kind)
{
    ui::MaskEdBox *box = kind == 1 ? MaskEdBox20 : MaskEdBox1;
    // While StrAdo0 is empty the statement would have no columns, so a change of text before the
    // opener has set it must not reach the database.
    if (box->isHidden() || StrAdo0.isEmpty())
        return;
    const QString text = box->Text().trimmed();
    atRoutineBoundary(QStringLiteral("Sect. VerSql()"), [&] {
        QString table = QStringLiteral("tbVarie");
        QString column = kind == 1 ? QStringLiteral("CODDES") : QStringLiteral("DESCRIZIONE");
        QString order = QStringLiteral("CODDES, SQZ");
        QString top;
        if (serials()) {
            table = QStringLiteral("tbMatricole");
            column = kind == 1 ? QStringLiteral("MATRICOLA") : QStringLiteral("MANUALE");
            // With FastExe an empty search lists only 26 rows, and the descending order makes them
            // those with the highest codes. Once a text is typed the limit is dropped and the
            // order is ascending again. Serial numbers have no such limit here.
            order = QStringLiteral("MATRICOLA, MANUALE");
        } else if (GOptions().FastExe && text.isEmpty()) {
            top = QStringLiteral("TOP(26) ");
            order = QStringLiteral("CODDES DESC, SQZ DESC");
        }
        QString statement = QStringLiteral("SELECT ") + top + StrAdo0 + QStringLiteral(" FROM ") + table;
        QVariantList params;
        // The text is matched as a prefix: "AB" is bound as "AB%". The column name comes from the
        // fixed choices above, while the typed text travels only as a bound value. A % or _ typed
        // by the user still acts as a LIKE wildcard.
        if (!text.isEmpty()) {
            statement += QStringLiteral(" WHERE ") + column + QStringLiteral(" LIKE ?");
            params << text + QStringLiteral("%");
        }
        openList(*this, statement + QStringLiteral(" ORDER BY ") + order, params);
    });
}

// Copies nothing itself. Hiding the dialog ends the modal loop and leaves DatMov on the chosen
// row, where the opener reads it. Without a current row the user gets message 5 and the window
// stays open.
void frmVarie::Conferma()
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    if (!rs || !rs->hasCurrentRecord()) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        return;
    }
    confirmed_ = true;
    hide();
}

// Turns the window from tbVarie to tbMatricole. It must run before the list is opened, because the
// detail boxes have to be bound to fields that the new statement returns; RifMatricole therefore
// calls it first.
void frmVarie::setSerialsMode()
{
    mode_ = QStringLiteral("Matricole, ...");
    setTag(mode_);
    setUpList(DatMov, GridMov, QStringLiteral("CODICE"), QStringLiteral("SELECT * FROM tbMatricole WHERE CODICE = ?"));
    // the serial, the manual and the two schemes in the technical boxes 4, 7, 9 and 12, the
    // note in the description box; the code box and the other values are not used
    const std::pair<int, const char *> used[] = {{0, "MATRICOLA"}, {3, "MANUALE"}, {5, "SCHEMA1"}, {8, "SCHEMA2"}};
    // All ten boxes are unbound and hidden first, so that none stays tied to a CAMPO field that
    // tbMatricole's list does not have. The loop below brings back the four in use.
    for (int i = 0; i < 10; ++i) {
        technical[i]->setDataField(QString());
        detailForm()->setRowVisible(technical[i], false);
    }
    // Paired by order with the entries of `used`, not by box index: 20 characters for MATRICOLA
    // and MANUALE, 30 for SCHEMA1 and SCHEMA2. An entry added to one array needs its counterpart
    // in the other.
    const int lengths[] = {20, 20, 30, 30};
    int n = 0;
    for (const auto &[index, field] : used) {
        technical[index]->setDataField(QString::fromLatin1(field));
        technical[index]->setMaxLength(lengths[n++]);
        detailForm()->setRowVisible(technical[index], true);
    }
    MaskEdBox2->setDataField(QString());
    detailForm()->setRowVisible(MaskEdBox2, false);
    MaskEdBox3->setDataField(QStringLiteral("XXX"));
    MaskEdBox3->setMask(QStringLiteral(">") + QString(30, u'&'));
    if (auto *label = qobject_cast<QLabel *>(detailForm()->labelForField(MaskEdBox3)))
        label->setText(QStringLiteral("Note"));
}

// New and Delete act on the list, so they are off while the detail is open. The keyboard follows,
// as keyPressEvent tests the same tools.
void frmVarie::detailEntered()
{
    tool(QStringLiteral("Nuovo")).setEnabled(false);
    tool(QStringLiteral("Elimina")).setEnabled(false);
}

// Both tools are enabled whatever their state was before. The pickers that switch them off or hide
// them also hide the detail tab, so the user does not come back from a detail page there.
void frmVarie::listShown()
{
    tool(QStringLiteral("Nuovo")).setEnabled(true);
    tool(QStringLiteral("Elimina")).setEnabled(true);
}

// Adds a row in two steps, append and then write, each of which may refuse with a non-zero result
// and end the routine. The row is stored with a provisional code before the detail opens, so the
// user edits an existing record.
void frmVarie::NuovoRecord()
{
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (!rs || BlockDBAdo(BlockAppend, rs, QString(), lockFlag_) != 0)
            return;
        const QString code = GOptions().AutoCda.isEmpty() ? QStringLiteral("NUOVO") : GOptions().AutoCda;
        if (serials()) {
            (*rs)[QStringLiteral("MATRICOLA")].setValue(code);
            (*rs)[QStringLiteral("XXX")].setValue(QString());
        } else {
            (*rs)[QStringLiteral("CODDES")].setValue(code);
            (*rs)[QStringLiteral("DESCRIZIONE")].setValue(QString());
        }
        if (BlockDBAdo(BlockWrite, rs, QString(), lockFlag_) != 0)
            return;
        forgetBookmark();
        // Switching to the detail page comes before the test because the row is held there. If it
        // could not be held, the cursor is not placed and the new row stays as written.
        SSTab1->setCurrentIndex(1);
        if (!rowLocked())
            return;
        // In serials mode the code box is hidden, so the cursor goes to the box bound to XXX
        // instead. Selecting the first 15 characters lets typing replace the provisional code, for
        // instance "NUOVO".
        ui::MaskEdBox *box = MaskEdBox2->isVisibleTo(this) ? MaskEdBox2 : MaskEdBox3;
        box->setFocus();
        box->setSelection(0, 15);
    });
}

void frmVarie::Note()
{
    if (!onRow()) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        return;
    }
    atRoutineBoundary(QString(), [&] {
        short mode = 3;
        short editable = -1;
        if (rowLocked()) {
            // the detail holds the row: its notes are written with it
            VisNote(mode, NoteArgument(DatMov->Recordset()), NoteArgument(), editable);
            return;
        }
        // from the list the notes are shown, not written: the row is not held
        const QString key = serials() ? QStringLiteral("CODICE") : QStringLiteral("SQZ");
        // The statements built by the openers do not select NOTE, so the note is read here by the
        // row's key, in a separate read-only recordset. This also leaves the list's own recordset
        // and position untouched.
        auto notes = std::make_shared<db::Recordset>();
        notes->Open(QStringLiteral("SELECT ") + key + QStringLiteral(", NOTE FROM ") +
                        (serials() ? QStringLiteral("tbMatricole") : QStringLiteral("tbVarie")) +
                        QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                    connectionStringFor(commesseFile()), db::adOpenStatic, db::adLockReadOnly,
                    {DatMov->Recordset()->value(key)});
        if (notes->Eof())
            return;
        editable = 0;
        VisNote(mode, NoteArgument(notes), NoteArgument(), editable);
    });
}

void frmVarie::Stampa()
{
    // On the detail page the window's image is printed; from the list, the report. Tab index 1 is
    // the detail.
    atRoutineBoundary(QString(), [&] {
        if (SSTab1->currentIndex() == 1) {
            askAndPrintWindowImage(this);
            return;
        }
        PrintListGlobals &lists = GPrintLists();
        // The globals are shared with other prints, so they are reset before the title is set;
        // otherwise parameters of an earlier report would remain in them.
        lists = PrintListGlobals{};
        // the title is a parameter: the caption is printed as it reads, apostrophes included
        lists.StmpParam[0] = QStringLiteral("Titolo+") + windowTitle();
        printReport(QStringLiteral("CommElenc.rpt"), 0);
    });
}

// Deletes the current row after message 3 is answered with yes. A tbVarie code found in the
// working year's job table is refused first with message 47; serial numbers skip that check and go
// straight to the question.
void frmVarie::VerifCancVarie()
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    if (!rs || !rs->hasCurrentRecord()) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        return;
    }
    atRoutineBoundary(QStringLiteral("Sect. VerifCancVarie()"), [&] {
        db::Connection connection;
        connection.Open(connectionStringFor(commesseFile()));
        if (!serials()) {
            const QString yy = GSession().AnnoTab;
            bool used = false;
            try {
                // The year is part of the table's name and cannot be a bound value, so it is
                // joined into the text; the code is bound. TOP(1) is enough, as only the existence
                // of a job matters.
                const db::RecordsetPtr job = connection.OpenRecordset(
                    QStringLiteral("SELECT TOP(1) NUMERO_DOC FROM tbCom") + yy + QStringLiteral(" WHERE CODDES = ?"),
                    {rs->value(QStringLiteral("CODDES"))});
                used = job && !job->Eof();
            } catch (const db::DbException &) {
                // the working year has no job tables: no job can use the code
            }
            if (used) {
                ui::MsgBox(DizionMsg(47), ui::vbExclamation, zavroTitle);
                return;
            }
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        const QString key = serials() ? QStringLiteral("CODICE") : QStringLiteral("SQZ");
        connection.Execute(QStringLiteral("DELETE FROM ") +
                               (serials() ? QStringLiteral("tbMatricole") : QStringLiteral("tbVarie")) +
                               QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                           {rs->value(key)});
        // The row was deleted through a separate connection, so the list must be queried again to
        // lose it. The count is tested before MoveLast because the deleted row may have been the
        // last one left; with FastExe the move is skipped.
        rs->Requery();
        if (!GOptions().FastExe && rs->RecordCount() > 0)
            rs->MoveLast();
    });
}

void frmVarie::onTool(ui::Tool *tool)
{
    // the tools are told apart by their names
    const QString name = tool->Name();
    if (name == QLatin1String("Conferma"))
        Conferma();
    else if (name == QLatin1String("Nuovo"))
        NuovoRecord();
    else if (name == QLatin1String("Elimina"))
        VerifCancVarie();
    else if (name == QLatin1String("Note"))
        Note();
    else if (name == QLatin1String("Stampa"))
        Stampa();
    else if (name == QLatin1String("Uscita"))
        Unload();
}

// Gives the function keys the meaning of the tools, depending on the page shown. Each key handled
// here returns without reaching the base class.
void frmVarie::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool onList = SSTab1->currentIndex() == 0;
    // A shortcut works only while its tool is both visible and enabled, so the pickers need only
    // change the toolbar to block F4, F5 or F8 as well.
    const auto usable = [this](const char *name) {
        ui::Tool &t = tool(QString::fromLatin1(name));
        return t.Visible() && t.Enabled();
    };
    // Escape steps back one level: from the detail to the list, and from the list out of the
    // window.
    if (key == Qt::Key_Escape) {
        if (onList)
            Unload();
        else
            SSTab1->setCurrentIndex(0);
        return;
    }
    if (!onList) {
        // on the detail F2, F4 and F5 bring the list back, which writes and releases the row
        if (key == Qt::Key_F2 || key == Qt::Key_F4 || key == Qt::Key_F5)
            SSTab1->setCurrentIndex(0);
        else if (key == Qt::Key_F8 && usable("Stampa"))
            Stampa();
        // The other function keys are swallowed on the detail too, while ordinary keys go on to
        // the base class.
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
            return;
        ListDetailDialog::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_F2:
        // in the pickers F2 confirms the current row
        if (usable("Conferma"))
            Conferma();
        return;
    case Qt::Key_F3:
        // Pickers hide the detail tab, and F3 must not open it behind their back.
        if (SSTab1->isTabVisible(1))
            SSTab1->setCurrentIndex(1);
        return;
    case Qt::Key_F4:
        if (usable("Nuovo"))
            NuovoRecord();
        return;
    case Qt::Key_F5:
        if (usable("Elimina"))
            VerifCancVarie();
        return;
    case Qt::Key_F8:
        if (usable("Stampa"))
            Stampa();
        return;
    default:
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
            return;
    }
    ListDetailDialog::keyPressEvent(event);
}

// Lets the user pick a tbVarie row for the job window and sets its code and description in the
// current header record. Closing without confirming, or a missing row on either side, leaves the
// header as it was. Only field values are set here; no write is called.
void ApriElencoComm(frmVarie &window, frmComm &jobs)
{
    atRoutineBoundary(QStringLiteral("Sect. Command8_Click()"), [&] {
        window.setWindowTitle(jobs.Command8->toolTip() + QStringLiteral("+"));
        window.StrAdo0 = QStringLiteral("CODDES, DESCRIZIONE, CAMPO1, CAMPO2, CAMPO3, CAMPO4, CAMPO5, CAMPO6, CAMPO7, "
                                        "CAMPO8, CAMPO9, CAMPO10, SQZ");
        // With Accesso on, the statement takes TOP(26) and orders both CODDES and SQZ descending,
        // so the highest codes come first. Both parts depend on the same flag: the limit with
        // ascending order would give the lowest codes instead.
        const bool newest = GOptions().Accesso;
        for (const char *name : {"Nuovo", "Elimina", "Stampa"})
            window.tool(QString::fromLatin1(name)).setEnabled(false);
        window.tool(QStringLiteral("Conferma")).setVisible(true);
        window.SSTab1->setTabVisible(1, false);
        window.SqlFAD0 = QStringLiteral("SELECT ") + (newest ? QStringLiteral("TOP(26) ") : QString()) +
                         window.StrAdo0 + QStringLiteral(" FROM tbVarie ORDER BY CODDES") +
                         (newest ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", SQZ") +
                         (newest ? QStringLiteral(" DESC") : QString());
        openList(window, window.SqlFAD0);
        window.runModal();
        // Fetched after the modal loop, not before, because each search in the window reopens the
        // list and may give the control another recordset.
        const db::RecordsetPtr chosen = window.DatMov->Recordset();
        const db::RecordsetPtr header = jobs.DatMov->Recordset();
        if (!window.confirmed() || !chosen || !chosen->hasCurrentRecord() || !header || !header->hasCurrentRecord())
            return;
        header->fields()[QStringLiteral("CODDES")].setValue(chosen->value(QStringLiteral("CODDES")));
        header->fields()[QStringLiteral("DESCRIZIONE")].setValue(chosen->value(QStringLiteral("DESCRIZIONE")));
    });
}

// Opens the window on serial numbers. Mode 2 makes it a picker that copies the chosen row into the
// caller's header; in the other modes New, Delete and the detail page stay available and nothing
// is copied back.
void RifMatricole(frmVarie &window, frmCommVR &caller, const QString &caption, int mode)
{
    atRoutineBoundary(QStringLiteral("Sect. RifMatricole()"), [&] {
        window.setSerialsMode();
        window.setWindowTitle(caption);
        if (mode == 2) {
            window.SSTab1->setTabVisible(1, false);
            window.tool(QStringLiteral("Nuovo")).setVisible(false);
            window.tool(QStringLiteral("Elimina")).setVisible(false);
            window.tool(QStringLiteral("Conferma")).setVisible(true);
        }
        window.tool(QStringLiteral("Stampa")).setVisible(false);
        window.tool(QStringLiteral("Note")).setVisible(false);
        ui::DataGrid &grid = *window.GridMov;
        const char *const columns[][3] = {{"MATRICOLA", "Matricola", "2715"},
                                          {"MANUALE", "Manuale", "2715"},
                                          {"SCHEMA1", "Schema 1", "2715"},
                                          {"SCHEMA2", "Schema 2", "2715"},
                                          {"XXX", "Note", "7080"}};
        // Columns 1 to 5 take the five entries, so index c reads columns[c - 1]. Column 0 and
        // those from 6 on lose their field as well as their visibility, since the CAMPO names do
        // not exist in this statement.
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            if (c >= 1 && c <= 5) {
                const auto &col = columns[c - 1];
                grid.Columns(c).setDataField(QString::fromLatin1(col[0]));
                grid.Columns(c).setCaption(QString::fromUtf8(col[1]));
                grid.Columns(c).setWidth(QString::fromLatin1(col[2]).toInt());
            } else {
                grid.Columns(c).setDataField(QString());
                grid.Columns(c).setCaption(QString());
                grid.Columns(c).setVisible(false);
            }
        }
        // the serial numbers' own texts in the user's language
        DizionForm(2, window.objectName(), &window, QStringLiteral("00980"));
        // the company's captions of the jobs: 11 and 12 title the serial number and the manual,
        // 14 the two schemes
        JobCaptionList captions;
        // Read after the translation so that the company's captions win. If the reading fails or
        // an entry is empty, the caption already in the column stays. Entry 14 serves two columns,
        // 3 and 4.
        if (readJobCaptions(jobCaptionsFile(GFolders().CartellaCondivisa, GCompanyFolder().PathDitta, GLocale().Iso),
                            GFolders().CartellaCondivisa, captions)) {
            const std::pair<size_t, int> titles[] = {{11, 1}, {12, 2}, {14, 3}, {14, 4}};
            for (const auto &[entry, column] : titles)
                if (!captions[entry].isEmpty())
                    grid.Columns(column).setCaption(captions[entry]);
        }
        // CODICE has no grid column but must be selected: the notes and the deletion look up the
        // row by it.
        window.StrAdo0 = QStringLiteral("MATRICOLA, MANUALE, SCHEMA1, SCHEMA2, XXX, CODICE");
        window.MaskEdBox20->setMask(QStringLiteral(">") + QString(20, u'&'));
        window.MaskEdBox1->setMaxLength(21);
        // With both options on, TOP(0) opens the list empty but with its columns, and rows appear
        // only after a search. Emptying a search box later lists the whole table, as VerSql sets
        // no limit for serial numbers.
        window.SqlFAD0 = QStringLiteral("SELECT ") +
                         (GOptions().FastExe && GOptions().QrySelCF ? QStringLiteral("TOP(0) ") : QString()) +
                         window.StrAdo0 + QStringLiteral(" FROM tbMatricole ORDER BY MATRICOLA, MANUALE");
        openList(window, window.SqlFAD0);
        window.runModal();
        const db::RecordsetPtr chosen = window.DatMov->Recordset();
        const db::RecordsetPtr header = caller.DatMov->Recordset();
        if (mode != 2 || !window.confirmed() || !chosen || !chosen->hasCurrentRecord() || !header ||
            !header->hasCurrentRecord())
            return;
        // The caller's header has to carry fields of the same four names. The note in XXX is not
        // copied.
        for (const char *field : {"MATRICOLA", "MANUALE", "SCHEMA1", "SCHEMA2"}) {
            const QString name = QString::fromLatin1(field);
            header->fields()[name].setValue(chosen->value(name));
        }
        caller.DatMov->setRecordset(header);
    });
}

// Picks a tbVarie code and delivers it trimmed: mode 1 puts it in the text box `target`, mode 2 in
// CODDES of the current row of `lines`. Only the pointer for the mode in use is needed; if it is
// null, or the mode is another, the choice has no effect.
void RifElenco(frmVarie &window, ui::MaskEdBox *target, ui::DataControl *lines, int mode)
{
    atRoutineBoundary(QStringLiteral("Sect. RifElenco()"), [&] {
        window.setWindowTitle(DizionMsg(1376) + QStringLiteral(" ..."));
        window.StrAdo0 = QStringLiteral("CODDES, DESCRIZIONE, CAMPO1, CAMPO2, CAMPO3, CAMPO4, CAMPO5, CAMPO6, CAMPO7, "
                                        "CAMPO8, CAMPO9, CAMPO10, SQZ");
        for (const char *name : {"Nuovo", "Elimina", "Stampa"})
            window.tool(QString::fromLatin1(name)).setEnabled(false);
        window.tool(QStringLiteral("Conferma")).setVisible(true);
        window.SSTab1->setTabVisible(1, false);
        window.SqlFAD0 = QStringLiteral("SELECT ") +
                         (GOptions().FastExe && GOptions().QrySelCF ? QStringLiteral("TOP(0) ") : QString()) +
                         window.StrAdo0 + QStringLiteral(" FROM tbVarie ORDER BY CODDES, SQZ");
        openList(window, window.SqlFAD0);
        window.runModal();
        const db::RecordsetPtr chosen = window.DatMov->Recordset();
        if (!window.confirmed() || !chosen || !chosen->hasCurrentRecord())
            return;
        const QVariant code = chosen->value(QStringLiteral("CODDES"));
        // A row without a code is treated like no choice, so it does not blank the caller's value.
        if (code.isNull())
            return;
        if (mode == 1 && target) {
            target->setText(code.toString().trimmed());
        } else if (mode == 2 && lines) {
            // The code goes into an existing line only; with no current row in `lines`, none is
            // added.
            const db::RecordsetPtr rows = lines->Recordset();
            if (rows && rows->hasCurrentRecord())
                AggRecAdo(1, rows, QStringLiteral("CODDES"), code.toString().trimmed());
        }
    });
}
