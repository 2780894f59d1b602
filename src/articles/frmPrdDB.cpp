/*
 * Shows a two-way table whose shape is itself stored data: one record of tbXConf gives the title,
 * the headings and the column captions, and the rows of tbXDati fill the cells. DisMask turns the
 * definition into grid columns each time the sheet is shown or the definition changes. In edit
 * mode the user creates, deletes and edits definition and rows; in pick mode the user searches by
 * row and column, and SettaXDati copies the chosen cell into the caller's price box. The member
 * loaded_ links the two ends: hiding leaves it set, while Unload clears it and so discards the
 * choice.
 */
#include "articles/frmPrdDB.h"

#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/ErrorBox.h"
#include "core/FileDialog.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ValueText.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// A function-local static is created on first use, so it does not depend on the initialisation
// order of other files. One runner is shared by all sheets.
std::function<void(frmPrdDB &)> &prdDBModalRunner()
{
    static std::function<void(frmPrdDB &)> runner;
    return runner;
}

// The parent passed to the constructor owns the widget by Qt's rules, so nothing in this class
// deletes it.
template <typename T> T *prdDBNamed(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Text made only of blanks counts as empty. DisMask relies on this to find the end of the column
// captions.
bool prdDBBlank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// The order of the tests matters: the pointer first, then the state, then the position. An empty
// recordset fails because it is at both ends.
bool prdDBCurrent(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
}

// The number format of the values in pricing mode 5, by the price decimals.
QString sheetValueFormat(int decimals)
{
    return decimals == 1 ? QStringLiteral("#,###.0") : priceFormat(decimals);
}

// Reads a data control's rows again (on its own statement and values).
void prdDBRequery(ui::DataControl *data)
{
    // A control without an open recordset is passed over, so callers need not test first.
    if (const db::RecordsetPtr rs = data->Recordset(); rs && rs->State() == db::adStateOpen)
        rs->Requery();
}

// The caption on the vertical row-heading button: one character a line.
QString verticalText(const QString &text)
{
    // "Alt" becomes "A", "l" and "t" on three lines. Blanks inside the text keep a line of their
    // own; those at the ends are dropped.
    QStringList letters;
    for (QChar c : text.trimmed())
        letters << QString(c);
    return letters.join(u'\n');
}

} // namespace

// Creates the widgets for both modes; setModes decides later which of them are visible and
// editable. Names, fields and captions set here are looked up again by the other methods, so
// renaming one means following its uses.
frmPrdDB::frmPrdDB(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrdDB"));
    setWindowTitle(QStringLiteral("D.B."));

    ActiveBarPrc = prdDBNamed<ui::CommandBar>(this, "ActiveBarPrc");
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // Each row holds the name that ActiveBarPrc_ToolClick tests, then the tooltip, then the text
    // handed to addTool.
    const char *const tools[][3] = {
        {"Crea", "Crea", "New"},       {"Cancella", "Cancella", "Delete"}, {"Apre File", "Allega Immagine", "File"},
        {"Stampa", "Stampa", "Print"}, {"Run", "Conferma (F2)", "OK"},     {"Uscita", "Uscita (Esc)", "Exit"}};
    for (const auto &t : tools)
        band.addTool(QString::fromLatin1(t[0]), ui::ButtonTool, QString::fromLatin1(t[2]))
            .setToolTipText(QString::fromLatin1(t[1]));

    DatMov = prdDBNamed<ui::DataControl>(this, "DatMov");
    DatMov->hide();
    GridMov = prdDBNamed<ui::DataGrid>(this, "GridMov");
    GridMov->setDataSource(DatMov);
    GridMov->setToolTip(QStringLiteral("Parametri Configurazione"));
    const char *const definition[][2] = {
        {"TITOLO", "Titolo"}, {"RIGA", "Riga"}, {"COLONNA", "Colonna"}, {"COLONNADIM", "Dim. Colonna"}};
    for (const auto &c : definition)
        GridMov->addColumn(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
    // These are the first ten caption fields. SettaXDati appends CAMPO11 to CAMPO100 when one
    // definition serves every article.
    for (int n = 1; n <= 10; ++n)
        GridMov->addColumn(QStringLiteral("CAMPO%1").arg(n), QStringLiteral("Colonna %1").arg(n)).setWidth(1000);
    GridMov->setHoldLayout(true);

    DatMovv = prdDBNamed<ui::DataControl>(this, "DatMovv");
    GridMovv = prdDBNamed<ui::DataGrid>(this, "GridMovv");
    GridMovv->setDataSource(DatMovv);
    // CAMPO0 holds the row headings and must stay the first column: DisMask keeps it and rebuilds
    // what follows, and column 0 is not accepted as a choice.
    GridMovv->addColumn(QStringLiteral("CAMPO0"), QString()).setWidth(1000);
    GridMovv->setHoldLayout(true);
    Command1 = prdDBNamed<QPushButton>(this, "Command1");
    Label1 = prdDBNamed<QLabel>(this, "Label1");
    Label1->setText(QStringLiteral("Ricerca per ..."));
    MaskEdBox1 = prdDBNamed<ui::MaskEdBox>(this, "MaskEdBox1");
    MaskEdBox2 = prdDBNamed<ui::MaskEdBox>(this, "MaskEdBox2");
    Image1 = prdDBNamed<QLabel>(this, "Image1");
    DatArticol = prdDBNamed<ui::DataControl>(this, "DatArticol");
    DatArticol->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBarPrc);
    auto *search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(MaskEdBox1);
    search->addWidget(MaskEdBox2);
    search->addStretch(1);
    search->addWidget(Image1);
    layout->addLayout(search);
    layout->addWidget(GridMov);
    auto *table = new QHBoxLayout;
    table->addWidget(Command1);
    table->addWidget(GridMovv, 1);
    layout->addLayout(table, 1);
    layout->addWidget(DatMovv);
    setMinimumSize(ui::twipsToPixelsSize(10370, 8700));

    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmPrdDB::ActiveBarPrc_ToolClick);
    connect(GridMov, &ui::DataGrid::AfterColUpdate, this, &frmPrdDB::GridMov_AfterColUpdate);
    connect(GridMovv, &ui::DataGrid::BeforeColUpdate, this, &frmPrdDB::GridMovv_BeforeColUpdate);
    connect(GridMovv, &ui::DataGrid::AfterColUpdate, this, &frmPrdDB::GridMovv_AfterColUpdate);
    connect(GridMovv, &ui::DataGrid::MouseUp, this,
            [this](int button, int shift) { AdoGCMouse(DatMovv, shift, button); });
    connectRecordCounter(DatMov);
    connectRecordCounter(DatMovv);
    for (ui::DataControl *control : {DatMov, DatMovv, DatArticol})
        connect(control, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
            // Cancelling comes first and applies to the two silent numbers as well; the condition
            // below decides only whether a message box appears.
            cancel = true;
            if (number != 383 && number != 7007)
                ui::MsgBox(QStringLiteral("[Error]  ") + QString::number(number) + QStringLiteral(" - ") + description,
                           ui::vbOKOnly);
        });
    for (ui::MaskEdBox *box : {MaskEdBox1, MaskEdBox2})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this] {
            // Leaving either box starts the search, but not before both are filled, so the order
            // in which they are typed does not matter.
            if (!MaskEdBox1->text().trimmed().isEmpty() && !MaskEdBox2->text().trimmed().isEmpty())
                CercaXDati();
        });
    // The filter sees the grids lose focus, which is when eventFilter writes their pending edits.
    GridMov->installEventFilter(this);
    GridMovv->installEventFilter(this);

    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] {
        IconList documents{QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete")};
        ActBarIco(ActiveBarPrc, QString(), documents, 1);
        IconList states{QStringLiteral("Apre File,File"), QStringLiteral("Stampa,Print"), QStringLiteral("Run,Run"),
                        QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), states, 0);
    });
}

frmPrdDB::~frmPrdDB()
{
    // Does nothing when the sheet has already been unloaded, as it is after SettaXDati.
    Unload();
}

void frmPrdDB::setModalRunner(std::function<void(frmPrdDB &)> runner)
{
    prdDBModalRunner() = std::move(runner);
}

// Switches the sheet between editing and picking. GridMov and the search widgets take turns, while
// GridMovv is shown in both modes but can be edited only in the first.
void frmPrdDB::setModes(bool editMode, bool enabled)
{
    editMode_ = editMode;
    enabled_ = enabled;
    ui::Band &band = ActiveBarPrc->Bands(QStringLiteral("Principale"));
    // Changing anything needs both flags, so an edit-mode sheet opened with enabled false can only
    // be viewed or printed.
    for (const char *tool : {"Crea", "Cancella", "Apre File"})
        band.Tools(QString::fromLatin1(tool)).setEnabled(editMode && enabled);
    band.Tools(QStringLiteral("Run")).setEnabled(!editMode);
    GridMov->setEnabled(enabled);
    GridMovv->setEnabled(enabled);
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, MaskEdBox1, MaskEdBox2, Image1})
        w->setVisible(!editMode);
    GridMov->setVisible(editMode);
    GridMov->setAllowUpdate(editMode);
    GridMovv->setAllowUpdate(editMode);
}

bool frmPrdDB::hasDefinition() const
{
    // Asks for a current record, not just an open table, because the callers go on to read or
    // write its fields.
    return prdDBCurrent(DatMov->Recordset());
}

bool frmPrdDB::hasRows() const
{
    // Looks at the count and not at the position, so it can be true with the cursor past the last
    // row. CancXDati has to allow for that.
    const db::RecordsetPtr rs = DatMovv->Recordset();
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0;
}

QVariant frmPrdDB::articleNumber() const
{
    // above pricing mode 4 one definition, number 0, serves every article
    if (GOptions().NoFatMlt > 4)
        return 0;
    // Without a current article the number is 0. The choice must match the value SettaXDati binds
    // to its queries, or a newly created record would not belong to the set on display.
    const db::RecordsetPtr article = DatArticol->Recordset();
    return prdDBCurrent(article) ? article->value(QStringLiteral("NUMERO")) : QVariant(0);
}

// ---- the table's layout

void frmPrdDB::DisMask()
{
    // Rebuilds the table from the definition and can be called repeatedly: it first goes back to
    // the bare state, which is also the result when there is no definition.
    atRoutineExit(QStringLiteral("Sect. DisMask()"), [&] {
        setWindowTitle(QStringLiteral("D.B."));
        GridMovv->setToolTip(QString());
        Command1->setText(QString());
        // Removes from the end until only CAMPO0 is left, so no index shifts during the loop.
        while (GridMovv->ColumnCount() > 1)
            GridMovv->removeColumn(GridMovv->ColumnCount() - 1);
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (prdDBCurrent(rs)) {
            const auto text = [&](const char *field) {
                return rs->value(QString::fromLatin1(field)).toString().trimmed();
            };
            if (!text("TITOLO").isEmpty())
                setWindowTitle(text("TITOLO"));
            if (!text("COLONNA").isEmpty()) {
                GridMovv->setToolTip(text("COLONNA"));
                MaskEdBox2->setToolTipText(text("COLONNA"));
            }
            if (!text("RIGA").isEmpty()) {
                Command1->setText(verticalText(text("RIGA")));
                Command1->setToolTip(text("RIGA"));
                MaskEdBox1->setToolTipText(text("RIGA"));
            }
            const double width = rs->value(QStringLiteral("COLONNADIM")).toDouble();
            // From mode 6 on the table has a single value column; below that up to 100 are
            // possible.
            const int last = GOptions().NoFatMlt >= 6 ? 1 : 100;
            // The first blank caption ends the table. With CAMPO1 and CAMPO2 filled, CAMPO3 blank
            // and CAMPO4 filled, two value columns appear and CAMPO4 is not reached.
            for (int n = 1; n <= last; ++n) {
                const QVariant caption = rs->value(QStringLiteral("CAMPO%1").arg(n));
                if (prdDBBlank(caption))
                    break;
                ui::DataGridColumn &column = GridMovv->addColumn(QStringLiteral("CAMPO%1").arg(n), caption.toString());
                // A missing, zero or negative width falls back to 1000, so a column cannot vanish.
                column.setWidth(width > 0 ? width : 1000);
                column.setAlignment(ui::AlignRight);
                if (GOptions().NoFatMlt == 5)
                    column.setNumberFormat(sheetValueFormat(GOptions().NumDecPrz));
            }
        }
        GridMovv->ReBind();
        // Column 0 means that no value is chosen yet: SettaXDati takes a cell only from a column
        // above 0.
        GridMovv->setCol(0);
    });
    // The search box is hidden in edit mode and must not be given the focus there.
    if (MaskEdBox1->isVisible())
        MaskEdBox1->setFocus();
}

void frmPrdDB::showEvent(QShowEvent *event)
{
    // Every showing passes through Form_Activate, so picture and columns are set up again from the
    // current definition.
    QDialog::showEvent(event);
    Form_Activate();
}

void frmPrdDB::Form_Activate()
{
    atRoutineBoundary(QStringLiteral("Sect. Form_Activate()"), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        // The icon stands in when there is no definition or no picture attached to it.
        QString folder = QStringLiteral("*#");
        QString file = QStringLiteral("Icon36.gif");
        if (prdDBCurrent(rs) && !prdDBBlank(rs->value(QStringLiteral("PATHH")))) {
            // the attached picture: its path without the drive, and the drive when not the data drive
            const QString drive = rs->value(QStringLiteral("RETE")).toString().trimmed();
            // RETE already carries its colon, while UnitaDati is a bare letter. With RETE empty
            // and data drive "D" the folder is "*D:"; with RETE "E:" it is "*E:".
            folder = QStringLiteral("*") + (drive.isEmpty() ? GFolders().UnitaDati + u':' : drive);
            file = rs->value(QStringLiteral("PATHH")).toString().trimmed();
        }
        VerifUDF(Image1, folder, file);
    });
    DisMask();
}

// ---- the commands

void frmPrdDB::CreaXDati()
{
    // Works in two stages. Without a definition it asks and creates one; once there is a
    // definition, each further call adds a row to the table without asking.
    atRoutineBoundary(QStringLiteral("Sect. CreaXDati()"), [&] {
        const QVariant article = articleNumber();
        if (hasDefinition()) {
            // A cell still being edited is saved before a new record is added, and the rows are
            // read again only if that write reports success.
            if (GridMovv->hasPendingEdit() && GridMovv->writePendingEdit())
                prdDBRequery(DatMovv);
            const db::RecordsetPtr rows = DatMovv->Recordset();
            // A result other than 0 stops here, before the cursor and the focus are moved.
            if (AggRecAdo(2, rows, QStringLiteral("NUMERO"), article) != 0)
                return;
            rows->MoveLast();
            GridMovv->setCol(0);
            GridMovv->setFocus();
            return;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        const db::RecordsetPtr definitions = DatMov->Recordset();
        if (AggRecAdo(2, definitions, QStringLiteral("NUMERO"), article) != 0)
            return;
        // The columns must reflect the new definition before the user starts filling it in
        // GridMov.
        DisMask();
        GridMov->setFocus();
    });
}

void frmPrdDB::CancXDati()
{
    // Goes in the reverse order of CreaXDati: while rows exist the deletion applies to them, and
    // the definition is deleted only by a call that finds no rows. This keeps rows from being left
    // without the definition that gives them columns.
    atRoutineBoundary(QStringLiteral("Sect. CancXDati()"), [&] {
        if (!hasDefinition()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        short lock = 0;
        if (hasRows()) {
            const db::RecordsetPtr rows = DatMovv->Recordset();
            // hasRows does not guarantee a current row, for example after a search that ran to the
            // end, so one is selected before deleting.
            if (!prdDBCurrent(rows))
                rows->MoveFirst();
            BlockDBAdo(BlockDelete, rows, QString(), lock);
            // The deletion may have removed the last row, and moving to the first record of an
            // empty set is an error in ADO.
            if (rows->RecordCount() > 0)
                rows->MoveFirst();
            return;
        }
        BlockDBAdo(BlockDelete, DatMov->Recordset(), QString(), lock);
        // Read again before DisMask, which then finds no definition and goes back to the title
        // "D.B." and the heading column alone.
        prdDBRequery(DatMov);
        DisMask();
    });
}

void frmPrdDB::AllegaImgXConf()
{
    // Stores the picture's location in the definition record, so a definition must exist first.
    // The file itself is neither read nor copied here.
    atRoutineBoundary(QStringLiteral("Sect. AllegaImgXConf()"), [&] {
        if (!hasDefinition()) {
            ui::MsgBox(DizionMsg(28), ui::vbInformation, zavroTitle);
            return;
        }
        QString filter, title = zavroTitle, folder = GCompanyFolder().PathDitta + QStringLiteral("IMMAGINI");
        QString path = DocApriFile(QStringLiteral("O"), filter, title, folder, this);
        // An empty path leaves the record unchanged.
        if (path.isEmpty())
            return;
        // GridMov edits the same record, so its open cell is written before the two fields below
        // are set.
        GridMov->writePendingEdit();
        const db::RecordsetPtr rs = DatMov->Recordset();
        QString drive;
        // The drive is kept apart and left empty when it is the data drive, so the stored path
        // still fits if that drive gets another letter. With data drive "D", "d:/img/a.gif" is
        // stored as an empty RETE and "/img/a.gif"; from drive "E" RETE is "E:".
        if (path.size() > 1 && path[1] == u':') {
            drive = path.left(2);
            if (drive.left(1).compare(GFolders().UnitaDati, Qt::CaseInsensitive) == 0)
                drive.clear();
            path = path.mid(2);
        }
        (*rs)[QStringLiteral("RETE")].setValue(drive);
        (*rs)[QStringLiteral("PATHH")].setValue(path);
        rs->Update();
    });
}

void frmPrdDB::CercaXDati()
{
    // Finds the row by its heading and then the column by its caption, and leaves the grid on that
    // cell for ConfermaXDati to accept.
    atRoutineBoundary(QStringLiteral("Sect. CercaXDati()"), [&] {
        if (!hasDefinition() || !hasRows()) {
            ui::MsgBox(DizionMsg(145), ui::vbInformation, zavroTitle);
            return;
        }
        const QString key = MaskEdBox1->text().trimmed();
        // Empty when the key is not a number; such a key then matches no numeric heading.
        const std::optional<double> number = readTypedNumber(key);
        const db::RecordsetPtr rows = DatMovv->Recordset();
        bool found = false;
        // The search moves the recordset's own cursor, which the grid shares. Without a match it
        // ends past the last row, so ConfermaXDati finds no current row and does not accept an old
        // choice.
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            const QVariant value = rows->value(QStringLiteral("CAMPO0"));
            // Numeric headings are compared by value and others as trimmed text with upper and
            // lower case distinguished. A heading stored as the number 12 matches any key read as
            // 12, but one stored as the text "12" matches only "12".
            const bool numeric = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
                                 value.typeId() == QMetaType::LongLong;
            if (numeric ? number && value.toDouble() == *number : value.toString().trimmed() == key) {
                found = true;
                break;
            }
        }
        if (!found)
            return;
        const QString caption = MaskEdBox2->text().trimmed();
        // The caption must match exactly. If none does, the row stays selected and the column
        // remains where it was.
        for (int c = 0; c < GridMovv->ColumnCount(); ++c) {
            if (!GridMovv->Columns(c).Visible())
                break;
            if (GridMovv->Columns(c).Caption() == caption) {
                GridMovv->setCol(c);
                GridMovv->setFocus();
                return;
            }
        }
    });
}

void frmPrdDB::ConfermaXDati()
{
    // Refuses without a message unless a row is current, its cell has text and both search boxes
    // are filled. F2 also arrives here in edit mode, where the search boxes are hidden.
    const db::RecordsetPtr rows = DatMovv->Recordset();
    if (GridMovv->Text().trimmed().isEmpty() || MaskEdBox1->text().trimmed().isEmpty() ||
        MaskEdBox2->text().trimmed().isEmpty() || !hasRows() || !prdDBCurrent(rows))
        return;
    // Hiding instead of unloading keeps loaded_ true, the sign for SettaXDati to take the cell. It
    // also ends the loop started by exec.
    hide();
}

void frmPrdDB::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    // The names are fixed by the constructor, so translated captions do not affect the dispatch.
    const QString name = tool->Name();
    if (name == QLatin1String("Crea")) {
        CreaXDati();
    } else if (name == QLatin1String("Cancella")) {
        CancXDati();
    } else if (name == QLatin1String("Apre File")) {
        AllegaImgXConf();
    } else if (name == QLatin1String("Stampa")) {
        atRoutineBoundary(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] { askAndPrintWindowImage(this); });
    } else if (name == QLatin1String("Run")) {
        ConfermaXDati();
    } else if (name == QLatin1String("Uscita")) {
        hide();
    }
}

// ---- the cells

void frmPrdDB::GridMov_AfterColUpdate(int column)
{
    // Brings a just edited definition cell into its stored form. The rule is chosen by field name,
    // so it does not depend on column positions.
    atRoutineBoundary(QStringLiteral("Sect. GridMov_AfterColUpdate()"), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (!prdDBCurrent(rs))
            return;
        const QString field = GridMov->Columns(column).DataField();
        const QVariant value = rs->value(field);
        if (field == QLatin1String("COLONNADIM")) {
            // An emptied width gets the same 1000 that DisMask would fall back to.
            if (prdDBBlank(value))
                (*rs)[field].setValue(1000);
        } else if (field == QLatin1String("TITOLO") || field == QLatin1String("RIGA") ||
                   field == QLatin1String("COLONNA")) {
            // Written only when upper-casing changes something, so an unchanged value is not set
            // again.
            if (value.toString() != value.toString().toUpper())
                (*rs)[field].setValue(value.toString().toUpper());
        } else if (field.startsWith(QLatin1String("CAMPO")) && value.toString().size() > 10) {
            // a column caption holds at most ten characters
            (*rs)[field].setValue(value.toString().left(10));
        }
    });
}

void frmPrdDB::GridMovv_BeforeColUpdate(int, const QVariant &, bool &cancel)
{
    // Without a current row there is no record to take the value, so the edit is refused before it
    // starts to be stored.
    if (!prdDBCurrent(DatMovv->Recordset()))
        cancel = true;
}

void frmPrdDB::GridMovv_AfterColUpdate(int column)
{
    atRoutineBoundary(QStringLiteral("Sect. GridMovv_AfterColUpdate()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        const QString field = GridMovv->Columns(column).DataField();
        // Row headings in CAMPO0 are left as typed; the rules below are for the value columns.
        if (!prdDBCurrent(rs) || field == QLatin1String("CAMPO0"))
            return;
        // In mode 5 a typed number is rewritten in one form and other text is cleared, while an
        // empty cell is left alone. In the other modes the text is cut to ten characters:
        // "ABCDEFGHIJKL" becomes "ABCDEFGHIJ".
        const QString text = rs->value(field).toString().trimmed();
        if (GOptions().NoFatMlt == 5) {
            // a value of the price matrix is a number, kept in the installation's form as the
            // picker's price box reads it
            if (const std::optional<double> number = readTypedNumber(text); number)
                (*rs)[field].setValue(vb::CStr(*number, ui::displayLocale()));
            else if (!text.isEmpty())
                (*rs)[field].setValue(QString());
        } else if (text.size() > 10) {
            (*rs)[field].setValue(text.left(10));
        }
    });
}

bool frmPrdDB::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a grid saves its open cell, and what was saved is read back from the database. Only
    // GridMov also needs a new layout, since its record defines the columns of GridMovv.
    if (event->type() == QEvent::FocusOut) {
        if (watched == GridMov && !GridMov->hasFocus()) {
            // the definition may have changed the table: it is read again and laid out
            if (GridMov->writePendingEdit()) {
                // The order counts: DisMask builds from the current record and would otherwise use
                // the one read before the change.
                prdDBRequery(DatMov);
                DisMask();
            }
        } else if (watched == GridMovv && editMode_ && GridMovv->writePendingEdit()) {
            prdDBRequery(DatMovv);
        }
    }
    // The event is passed on, so the grid still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}

void frmPrdDB::keyPressEvent(QKeyEvent *event)
{
    // F2 is the keyboard form of "Run" and goes through the same checks. The key is consumed even
    // when they fail.
    if (event->key() == Qt::Key_F2) {
        ConfermaXDati();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Unloading, unlike hiding, clears loaded_, so Escape leaves the caller's boxes as they
        // were.
        Unload();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPrdDB::reject()
{
    // QDialog calls this when the window is closed from its title bar, which therefore cancels
    // just as Escape does.
    Unload();
}

void frmPrdDB::showModal()
{
    // An unloaded sheet is not shown again.
    if (!loaded_)
        return;
    // With a runner set, show still triggers showEvent and so the layout, but the runner takes the
    // place of the event loop of exec. The caller can count on the sheet being finished when this
    // returns.
    if (const auto &runner = prdDBModalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void frmPrdDB::Unload()
{
    // Can be called more than once: Escape, closing, SettaXDati and the destructor all come here,
    // and the first call does the work.
    if (!loaded_)
        return;
    loaded_ = false;
    hide();
}

// ---- the set-up

void SettaXDati(frmPrdDB &sheet, frmSeekA *caller, const db::RecordsetPtr &article, bool editMode, bool enabled)
{
    // Prepares the sheet, shows it and takes the result, leaving it unloaded at the end. The
    // caller may be null, in which case nothing is copied back.
    try {
        ui::setMousePointerHourglass();
        // Comes before the mode-dependent part, which switches "Run" off again; in the other order
        // setModes would turn it back on when picking.
        sheet.setModes(editMode, enabled);
        const QString condition = QStringLiteral(" WHERE NUMERO = ?");
        QVariantList values;
        if (GOptions().NoFatMlt > 4) {
            // one definition for every article: number 0, the rows of no article's own sheet
            values << 0;
            sheet.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Run")).setEnabled(false);
            for (int n = 11; n <= 100; ++n)
                sheet.GridMov->addColumn(QStringLiteral("CAMPO%1").arg(n), DizionMsg(1189) + u' ' + QString::number(n))
                    .setWidth(1300);
        } else {
            // The same number that articleNumber gives to new records, with 0 standing for no
            // current article.
            values << (prdDBCurrent(article) ? article->value(QStringLiteral("NUMERO")) : QVariant(0));
        }
        DizionForm(0, sheet.objectName(), &sheet);
        sheet.GridMov->ReBind();
        // Must be set before the sheet is shown, because articleNumber reads the article from this
        // control.
        sheet.DatArticol->setRecordset(article);
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        // The rows are opened only if the definition opened, and both use the same values. If
        // either fails, the sheet is not shown and nothing is copied.
        if (ApriDBAdo(&sheet, sheet.DatMov, file, QStringLiteral("SELECT * FROM tbXConf") + condition, connection, rows,
                      values) == 0 &&
            ApriDBAdo(&sheet, sheet.DatMovv, file,
                      QStringLiteral("SELECT * FROM tbXDati") + condition + QStringLiteral(" ORDER BY SQZ"), connection,
                      rows, values) == 0) {
            ui::setMousePointerDefault();
            sheet.showModal();
            const db::RecordsetPtr data = sheet.DatMovv->Recordset();
            // A cell is taken only when the sheet was hidden without being unloaded, in pick mode,
            // on a current row and to the right of the heading column.
            if (sheet.loaded() && !editMode && caller && prdDBCurrent(data) && sheet.GridMovv->Col() > 0) {
                // the chosen value becomes the row's price
                if (caller->MaskEdBox1->text().trimmed().isEmpty())
                    caller->MaskEdBox1->setText(QStringLiteral("1"));
                // The focus passes through MaskEdBox1 on its way to MaskEdBox2 before the price is
                // written.
                caller->MaskEdBox1->setFocus();
                caller->MaskEdBox2->setFocus();
                caller->MaskEdBox2->setText(sheet.GridMovv->Text());
                // The chosen value counts as the final price, so MaskEdBox3 and the discounts that
                // are enabled go to 0; a disabled discount box keeps its content.
                caller->MaskEdBox3->setText(QStringLiteral("0"));
                for (ui::MaskEdBox *discount : {caller->MaskEdBox9, caller->MaskEdBox12})
                    if (discount->isEnabled())
                        discount->setText(QStringLiteral("0"));
                // Called last, when all the boxes hold their new values.
                caller->CalcTot();
            }
        }
    } catch (const std::exception &e) {
        MsgErrore0(PendingError::from(e));
    }
    // Pointer and sheet are restored after success and failure alike; loaded_ is cleared only here
    // because the test above still needs it.
    ui::setMousePointerDefault();
    sheet.Unload();
}
