/*
 * Edits the nine variant values of the host's rows in a grid and heads the columns with the
 * variant names of the current row's article. SettaDetRigVxx settles the rights, tries the
 * databases, attaches the host's recordset and shows the window; each move to another row then
 * runs DisMask, which rebuilds the columns and reads the names again. A typed cell passes the
 * number check before the update and is written to the row right after it. Leaving writes what is
 * still pending and refuses to hide while the row stays unwritten. The ending "+++" of the window
 * title is the only record that something was typed.
 */
#include "documents/rowwindows/frmDetRigVxx.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridRoutines.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{

// Heads a variant column for which no name was found.
const QString vxxNoName = QStringLiteral("...");

// Rebuilds the variant columns behind column 0, which must already exist and keeps its data field.
// Column n then shows field VXn, a match that DisMask relies on when it sets captions by index.
void vxxColumns(ui::DataGrid *grid, double width)
{
    // Taken from the end, so no remaining column changes its index.
    while (grid->ColumnCount() > 1)
        grid->removeColumn(grid->ColumnCount() - 1);
    for (int n = 1; n <= 9; ++n) {
        ui::DataGridColumn &c = grid->addColumn(QStringLiteral("VX") + QString::number(n), vxxNoName);
        c.setVisible(true);
        c.setWidth(width);
        c.setAlignment(2);
    }
}

} // namespace

frmDetRigVxx::frmDetRigVxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDetRigVxx"));
    setWindowTitle(QStringLiteral("Dettaglio riga ... (Varianti)"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(800, 420);
    auto *outer = new QVBoxLayout(this);
    vrf = new QLineEdit(this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->hide();
    DatMovv = new ui::DataControl(this);
    DatMovv->setObjectName(QStringLiteral("DatMovv"));
    GridMovv = new ui::DataGrid(this);
    GridMovv->setObjectName(QStringLiteral("GridMovv"));
    // the grid keeps its own columns when it is pointed at the host's rows: the row code first,
    // then the nine variant values
    GridMovv->setHoldLayout(true);
    GridMovv->setDataSource(DatMovv);
    GridMovv->addColumn(QStringLiteral("CODICE"), QStringLiteral("Codice"));
    outer->addWidget(GridMovv, 1);
    auto *variants = new QHBoxLayout;
    auto *variantsLabel = new QLabel(QStringLiteral("Variante 1-2"));
    variantsLabel->setObjectName(QStringLiteral("LabelVAR"));
    variants->addWidget(variantsLabel);
    // The loop runs over the addresses of the members, so each new box lands in its member.
    for (ui::MaskEdBox **b : {&MaskVar, &MaskVar1}) {
        *b = new ui::MaskEdBox(this);
        (*b)->setMask(QStringLiteral(">") + QString(15, u'&'));
        (*b)->setDataSource(DatMovv);
        variants->addWidget(*b);
    }
    MaskVar->setObjectName(QStringLiteral("MaskVar"));
    MaskVar->setDataField(QStringLiteral("VAR"));
    MaskVar1->setObjectName(QStringLiteral("MaskVar1"));
    MaskVar1->setDataField(QStringLiteral("VAR1"));
    variants->addStretch(1);
    outer->addLayout(variants);
    outer->addWidget(DatMovv);
    for (ui::DataControl **d : {&DatArt, &DatVarAna, &DatVarArt}) {
        *d = new ui::DataControl(this);
        (*d)->hide();
    }
    DatArt->setObjectName(QStringLiteral("DatArt"));
    DatVarAna->setObjectName(QStringLiteral("DatVarAna"));
    DatVarArt->setObjectName(QStringLiteral("DatVarArt"));

    // Column 0, the row code, is not checked. An empty or blank cell passes, so a value can be
    // cleared; other text that cannot be read as a number cancels the update and does not mark the
    // window as changed.
    connect(GridMovv, &ui::DataGrid::BeforeColUpdate, this, [this](int column, const QVariant &, bool &cancel) {
        if (column < 1)
            return;
        // a value that is no number keeps the old one
        const std::optional<double> number = readTypedNumber(GridMovv->typedText());
        if (!GridMovv->typedText().trimmed().isEmpty() && !number) {
            cancel = true;
            return;
        }
        // The test keeps a second typed value from adding another "+++".
        if (!changed())
            setWindowTitle(windowTitle() + QStringLiteral("+++"));
    });
    // The flag is set before the attempt, so a refused write counts as tried too and leave() does
    // not repeat it.
    connect(GridMovv, &ui::DataGrid::AfterColUpdate, this, [this](int) {
        rowWriteTried_ = true;
        atRoutineBoundary(QString(), [&] { VerifGridEdt(*DatMovv, *GridMovv); });
    });
    connect(GridMovv, &ui::DataGrid::KeyPress, GridMovv, [this](int &keyAscii) { VerifGrid(*GridMovv, keyAscii); });
    connect(GridMovv, &ui::DataGrid::Error, this, [](long dataError, int &response) {
        // the grid's own data error, and a value that is no number (the old one stays), are not shown
        if (dataError == 7007 || dataError == 13)
            response = 0;
    });
    // AdoNumRec runs first, because the Tag is read right after it; without a positive number
    // there the captions are left alone.
    connect(DatMovv, &ui::DataControl::MoveComplete, this, [this](int reason) {
        AdoNumRec(DatMovv, reason);
        if (vb::Val(DatMovv->Tag()) > 0)
            DisMask();
    });
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] { DizionForm(0, objectName(), this); });
}

// The state lives in the title, so setting a new title also clears it. SettaDetRigVxx does this
// before each showing.
bool frmDetRigVxx::changed() const
{
    return windowTitle().endsWith(QLatin1String("+++"));
}

void frmDetRigVxx::DisMask()
{
    atRoutineBoundary(QStringLiteral("Sect. DisMask()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        if (!rowWindowOnRow(rs))
            return;
        ui::setMousePointerHourglass();
        // Puts every caption back to "...", so no name from the previous row's article survives if
        // this row has none or a look-up fails.
        vxxColumns(GridMovv, 750);
        // A null article number reads as 0, and a row without an article keeps the "..." captions.
        const int article = rs->value(QStringLiteral("NUMERO")).toInt();
        if (article != 0) {
            const QString articles = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
            ConnectionPtr connection;
            db::RecordsetPtr art;
            QString file = articles;
            if (ApriDBAdo(this, DatArt, file, QStringLiteral("SELECT VARVAR FROM tbArticoli WHERE NUMERO = ?"),
                          connection, art, {article}) != 0)
                return;
            if (!art || art->Eof()) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(193), ui::vbInformation, zavroTitle);
                return;
            }
            db::RecordsetPtr names;
            QString nameField;
            // A non-zero VARVAR takes the general list, which does not depend on the article; zero
            // takes the list filtered by the article's number. The name sits in a different field
            // in each, hence `nameField`.
            if (art->value(QStringLiteral("VARVAR")).toInt() != 0) {
                QString shared = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
                ConnectionPtr sharedConnection;
                if (ApriDBAdo(this, DatVarAna, shared, QStringLiteral("SELECT XXX FROM tbVarianti ORDER BY ORD, XXX"),
                              sharedConnection, names) != 0)
                    return;
                nameField = QStringLiteral("XXX");
            } else {
                file = articles;
                if (ApriDBAdo(this, DatVarArt, file,
                              QStringLiteral("SELECT VAR FROM tbVarianti WHERE NUMERO = ? ORDER BY ORD, VAR"),
                              connection, names, {article}) != 0)
                    return;
                nameField = QStringLiteral("VAR");
            }
            if (names && names->RecordCount() != 0)
                names->MoveFirst();
            // Names fill the columns in list order and those after the ninth are ignored. A null
            // name still uses up its place: with "A", null, "C" column 1 shows A, column 2 stays
            // "...", column 3 shows C and 4 to 9 stay "...".
            for (int n = 1; n <= 9 && names && !names->Eof(); ++n, names->MoveNext())
                if (const QVariant name = names->value(nameField); !name.isNull())
                    GridMovv->Columns(n).setCaption(name.toString().trimmed());
        }
        ui::setMousePointerDefault();
    });
}

void frmDetRigVxx::leave()
{
    // a cell still being typed goes into the row, which the cell's update writes; the row is
    // written here only when that did not just try (one refusal, one box)
    rowWriteTried_ = false;
    // Closing the editor can run the column handlers above, which set the flag again; it must
    // therefore be cleared before this call.
    GridMovv->commitOpenEditor();
    const db::RecordsetPtr rs = DatMovv->Recordset();
    // Asked afresh at each use, since the edit state changes once the row is written.
    const auto pending = [&] { return rowWindowOnRow(rs) && rs->EditMode() != db::adEditNone; };
    // This also catches edits made in the VAR and VAR1 boxes, which belong to the same row but do
    // not pass through the grid's handlers.
    if (pending() && !rowWriteTried_)
        VerifGridEdt(*DatMovv, *GridMovv);
    // a row the database refuses keeps the window open with what was typed
    if (pending())
        return;
    hide();
}

void frmDetRigVxx::keyPressEvent(QKeyEvent *event)
{
    // Left to QDialog, Esc would hide the window without writing the row.
    if (event->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmDetRigVxx::closeEvent(QCloseEvent *event)
{
    // The close is refused here and leave() decides, so a row that could not be written keeps the
    // window open.
    event->ignore();
    leave();
}

void frmDetRigVxx::setModalRunner(std::function<void(frmDetRigVxx &)> runner)
{
    RowWindowModal<frmDetRigVxx>::runner() = std::move(runner);
}

void frmDetRigVxx::showModal()
{
    RowWindowModal<frmDetRigVxx>::show(*this);
}

// `editable` works both ways: it can be turned off here for the host too, but is never turned on.
// The result is false without a current row and when a database fails to open, as well as when
// nothing was typed in the grid.
bool SettaDetRigVxx(frmDetRigVxx &w, QWidget *host, const QString &callerCode, ui::DataControl *header,
                    ui::DataControl *rows, bool &editable)
{
    Q_UNUSED(host);
    if (!rowWindowHasCurrentRow(rows))
        return false;
    bool shown = false;
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        static const QStringList neverLocked = {QStringLiteral("15"),   QStringLiteral("60"),   QStringLiteral("400"),
                                                QStringLiteral("402"),  QStringLiteral("2000"), QStringLiteral("2001"),
                                                QStringLiteral("2002"), QStringLiteral("2003")};
        // Caller "10" with RUNDOC 1 becomes read-only, caller "60" with the same header does not.
        // Without a header the flag stays as given.
        if (!neverLocked.contains(callerCode) && header &&
            rowWindowField(header->Recordset(), QStringLiteral("RUNDOC")) != 0)
            editable = false;
        w.vrf->setText(callerCode);
        w.setWindowTitle(DizionMsg(1438));
        // Callers' row tables name the code field differently. Column 0 survives every rebuild of
        // the columns, so setting it once is enough.
        w.GridMovv->Columns(0).setDataField(callerCode == QLatin1String("402")    ? QStringLiteral("CODICED")
                                            : callerCode == QLatin1String("2000") ? QStringLiteral("CODART")
                                                                                  : QStringLiteral("CODICE"));
        vxxColumns(w.GridMovv, 900);
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        // TOP(0) returns no rows: these three queries only open the databases and tables ahead of
        // the showing. A failure leaves `shown` false, so the window does not appear.
        if (ApriDBAdo(&w, w.DatArt, file, QStringLiteral("SELECT TOP(0) NUMERO FROM tbArticoli"), connection, rs) != 0)
            return;
        QString shared = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        ConnectionPtr sharedConnection;
        if (ApriDBAdo(&w, w.DatVarAna, shared, QStringLiteral("SELECT TOP(0) CODICE FROM tbVarianti"), sharedConnection,
                      rs) != 0)
            return;
        if (ApriDBAdo(&w, w.DatVarArt, file, QStringLiteral("SELECT TOP(0) CODICE FROM tbVarianti"), connection, rs) !=
            0)
            return;
        const db::RecordsetPtr lines = rows->Recordset();
        // The position is taken before the recordset is attached and set again after the waiting
        // events have run, so the window opens on the host's row even if one of them moved it.
        const QVariant here = lines->Bookmark();
        w.DatMovv->setRecordset(lines);
        QApplication::processEvents();
        lines->setBookmark(here);
        w.DatMovv->setTag(rows->Tag());
        w.DisMask();
        // Starts on VX1, as column 0 holds the row code.
        w.GridMovv->setCol(1);
        w.GridMovv->setAllowUpdate(editable);
        w.MaskVar->setEnabled(editable);
        w.MaskVar1->setEnabled(editable);
        ui::setMousePointerDefault();
        shown = true;
        w.showModal();
    });
    // Read after the modal call, while the title still carries the mark of this showing.
    const bool changed = shown && w.changed();
    // Stands outside the routine boundary, so the early returns above, which leave only the
    // lambda, come through here as well.
    w.DatMovv->setRecordset(nullptr);
    // Those returns also skip the pointer's reset inside the lambda.
    ui::setMousePointerDefault();
    return changed;
}
