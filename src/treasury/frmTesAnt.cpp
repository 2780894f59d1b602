/*
 * Lets the user view and edit the advances of a journal entry in a modal grid. SettaAnticipi fills
 * Tag, entry and account, opens the matching rows of tbTesorAnt<year> into DatSedi and runs
 * showModal; the tool handler then adds and deletes rows on that same recordset. Those fields and
 * the connection string must be set before a tool is used, because a new row is built from them.
 * writePending stores an edit still open in the grid and runs from "Uscita", from the close event,
 * before a new row and after a test runner.
 */
#include "treasury/frmTesAnt.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{

// One runner for the whole program, created empty on first use, so it can be set before a window
// exists and stays until it is replaced.
std::function<void(frmTesAnt &)> &modalRunner()
{
    static std::function<void(frmTesAnt &)> runner;
    return runner;
}

} // namespace

frmTesAnt::frmTesAnt(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTesAnt"));
    auto *layout = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Nuova riga"), ui::ButtonTool, QStringLiteral("Nuova riga"));
    band.addTool(QStringLiteral("Cancella riga"), ui::ButtonTool, QStringLiteral("Cancella riga"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"));
    layout->addWidget(ActiveBar21);
    DatSedi = new ui::DataControl(this);
    DatSedi->setObjectName(QStringLiteral("DatSedi"));
    DatSedi->hide();
    GridSedi = new ui::DataGrid(this);
    GridSedi->setObjectName(QStringLiteral("GridSedi"));
    GridSedi->setDataSource(DatSedi);
    GridSedi->addColumn(QStringLiteral("NUMCONTO"), QStringLiteral("Conto"));
    GridSedi->addColumn(QStringLiteral("DESCR1"), QStringLiteral("Descrizione"));
    GridSedi->addColumn(QStringLiteral("IMPORTO"), QStringLiteral("Importo"));
    GridSedi->addColumn(QStringLiteral("NOTE"), QStringLiteral("Descrizione Documenti"));
    layout->addWidget(GridSedi);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    resize(900, 420);
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmTesAnt::ActiveBar21_ToolClick);
    IconList icons{QStringLiteral("Nuova riga,New"), QStringLiteral("Cancella riga,Delete")};
    ActBarIco(ActiveBar21, QString(), icons, 1);
    icons = {QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBar21, QString(), icons, 0);
}

frmTesAnt::~frmTesAnt() = default;

void frmTesAnt::setModalRunner(std::function<void(frmTesAnt &)> runner)
{
    modalRunner() = std::move(runner);
}

void frmTesAnt::showModal()
{
    // An empty std::function tests false and leads to exec(). The runner path has no close event
    // to rely on, so it writes the pending row and hides the window itself.
    if (const auto &runner = modalRunner()) {
        show();
        runner(*this);
        writePending();
        hide();
        return;
    }
    exec();
}

void frmTesAnt::writePending()
{
    const db::RecordsetPtr rs = DatSedi->Recordset();
    if (rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone) {
        short flag = 0;
        BlockDBAdo(BlockWrite, rs, QString(), flag);
    }
}

void frmTesAnt::closeEvent(QCloseEvent *event)
{
    writePending();
    QDialog::closeEvent(event);
}

void frmTesAnt::ActiveBar21_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    const db::RecordsetPtr rs = DatSedi->Recordset();
    if (tool->Name() == QLatin1String("Uscita")) {
        // hide() ends exec() without a close event, so closeEvent does not run and the pending row
        // has to be written here.
        writePending();
        hide();
        return;
    }
    atRoutineBoundary(QStringLiteral("Sect. ActiveBar21_ToolClick()"), [&] {
        if (!rs || rs->State() != db::adStateOpen)
            return;
        short flag = 0;
        if (tool->Name() == QLatin1String("Nuova riga")) {
            // The row being edited is stored before the append moves the recordset off it.
            writePending();
            // the next sequence of the entry, over every account of it
            QVariant last;
            // MAX over no rows still returns one row, holding NULL, so a first advance gets SQZ 1;
            // with a highest SQZ of 4 the new row gets 5. The entry goes in as a parameter, while
            // Tag, holding the year, completes the table name.
            db::Recordset top;
            top.Open(QStringLiteral("SELECT MAX(SQZ) FROM tbTesorAnt") + Tag + QStringLiteral(" WHERE NUMREG = ?"),
                     DatSedi->ConnectionString(), db::adOpenForwardOnly, db::adLockReadOnly, {entry});
            if (!top.Eof())
                last = top.fields()[0].Value();
            if (BlockDBAdo(BlockAppend, rs, QString(), flag) != 0)
                return;
            (*rs)[QStringLiteral("NUMREG")].setValue(entry);
            (*rs)[QStringLiteral("SQZ")].setValue(last.isNull() ? 1 : last.toInt() + 1);
            (*rs)[QStringLiteral("NUMCONTO")].setValue(account);
            (*rs)[QStringLiteral("IMPORTO")].setValue(0);
            rs->Update();
            DatSedi->setRecordset(rs);
        } else if (tool->Name() == QLatin1String("Cancella riga")) {
            if (rs->Eof() || rs->Bof() || rs->RecordCount() <= 0) {
                ui::MsgBox(DizionMsg(5), ui::vbInformation, QStringLiteral("Zavro"));
                return;
            }
            if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, QStringLiteral("Zavro")) != ui::vbYes)
                return;
            // Zero means success. The rows are then read again so that the deleted one is gone
            // before the control gets the set back; on failure the grid stays as it is.
            if (BlockDBAdo(BlockDelete, rs, QString(), flag) == 0) {
                rs->Requery();
                DatSedi->setRecordset(rs);
            }
        }
    });
}

void SettaAnticipi(frmTesAnt &window, const db::RecordsetPtr &movement, const db::RecordsetPtr &rows, bool editable,
                   const QString &year)
{
    // A given row set has to stand on a record, otherwise nothing is registered or shown. Null is
    // allowed and goes on.
    if (rows && (rows->Bof() || rows->Eof()))
        return;
    ui::setMousePointerHourglass();
    // Tells the code after the routine whether "Duecento" was added, so that an earlier error does
    // not remove an entry this call never made.
    bool registered = false;
    atRoutineExit(QString(), [&] {
        GWindows().Finestre.add(QStringLiteral("Duecento"), &window);
        registered = true;
        window.Tag = rows ? QStringLiteral("Dettaglio Anticipi") : QStringLiteral("Dettaglio Anticipi (Tesoreria)");
        window.setWindowTitle(DizionMsg(rows ? 1178 : 1179));
        ui::DataGrid &grid = *window.GridSedi;
        grid.Columns(0).setWidth(1250);
        grid.Columns(1).setWidth(3300);
        grid.Columns(2).setWidth(1500);
        grid.Columns(2).setAlignment(ui::AlignRight);
        grid.Columns(2).setNumberFormat(QStringLiteral("#,###.#0"));
        grid.Columns(3).setWidth(4950);
        DizionForm(0, window.objectName(), &window);
        DizionForm(0, window.objectName(), &window, QStringLiteral("01178"));
        grid.setAllowUpdate(editable);
        // the four columns alone: any further field of the table stays out of sight
        grid.setHoldLayout(true);
        ui::Band &band = window.ActiveBar21->Bands(QStringLiteral("Principale"));
        band.Tools(0).setEnabled(editable);
        band.Tools(1).setEnabled(editable);
        // From here Tag is the year suffix, no longer a caption: ActiveBar21_ToolClick appends it
        // to tbTesorAnt when it looks for the next SQZ.
        window.Tag = year;
        window.entry = movement->value(QStringLiteral("NUMREG")).toInt();
        window.account = movement->value(QStringLiteral("NUMCONTO")).toString().trimmed();
        QString condition = QStringLiteral(" WHERE NUMREG = ?");
        QVariantList params{window.entry};
        // Without rows the list is narrowed to the movement's account, unless that is blank; with
        // rows it covers the whole entry. The values in params must follow the order of the
        // question marks, NUMREG first.
        if (!rows && !window.account.isEmpty()) {
            condition += QStringLiteral(" AND NUMCONTO = ?");
            params << window.account;
        }
        QString file = GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        if (ApriDBAdo(&window, window.DatSedi, file,
                      QStringLiteral("SELECT * FROM tbTesorAnt") + year + condition +
                          QStringLiteral(" ORDER BY NUMCONTO, SQZ"),
                      connection, rs, params) == 0) {
            // The MAX query for a new row opens its own recordset from this string, so it must be
            // set before the window is shown.
            window.DatSedi->setConnectionString(connection->ConnectionString);
            grid.Columns(0).setLocked(true);
            window.Text1->clear();
            // The pointer goes back before showModal, which returns only when the window is done;
            // otherwise the hourglass would stay over the grid.
            ui::setMousePointerDefault();
            window.showModal();
        }
    });
    if (registered)
        GWindows().Finestre.remove(QStringLiteral("Duecento"));
    window.hide();
}
