/*
 * Builds and runs the window in which a job's extra costs are listed and edited, then carries
 * their sum back to the job header. The constructor lays out controls only; ApriCostiVari supplies
 * the year, the job number, the recordset and the lock statement, and must do so before the window
 * is shown. Toolbar clicks and function keys meet in ActiveBar21_ToolClick, while edits reach the
 * row through amountLeft, which needs the row's lock. Whether the detail tab is visible is the
 * shared state that decides between editing and viewing.
 */
#include "jobs/frmVarieCosti.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalPrintLists.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "jobs/engine/JobSundryCosts.h"
#include "jobs/frmCommSP.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// The folder and the file name are joined as they stand, so PathDitta has to end with its own
// separator. The list and the final sum both take their path from here and so read the same
// database.
QString costsCommesseFile()
{
    return GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
}

// Reads the text by the conventions of the current locale, the same ones amountLeft uses to show
// the total. Text that gives no number counts as 0, so an empty quantity leads to a total of 0 and
// not to an error.
double costBoxNumber(const ui::MaskEdBox *box)
{
    return vb::toNumber(box->Text().trimmed(), vb::Locale::forIso(GLocale().Iso)).value_or(0);
}

} // namespace

frmVarieCosti::frmVarieCosti(QWidget *parent) : ListDetailDialog(QStringLiteral("frmVarieCosti"), 9600, 5400, parent)
{
    setWindowTitle(QStringLiteral("Costi Vari"));
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    const char *const tools[][2] = {
        {"Crea", "Crea (F4)"}, {"Cancella", "Cancella (F5)"}, {"Stampa", "Stampa (F8)"}, {"Uscita", "Uscita (Esc)"}};
    // The first text of each pair is both the caption and the tool's name. ActiveBar21_ToolClick,
    // detailEntered, listShown and keyPressEvent look tools up by that name, so a change here has
    // to be made there too.
    for (const auto &t : tools)
        band.addTool(QString::fromUtf8(t[0]), ui::ButtonTool, QString::fromUtf8(t[0]))
            .setToolTipText(QString::fromUtf8(t[1]));
    // Index 0 puts the toolbar above what the base dialog has already laid out. The cast is
    // unchecked and relies on the base using a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, ActiveBar21);

    DatCV = new ui::DataControl(this);
    DatCV->setObjectName(QStringLiteral("DatCV"));
    connectRecordCounter(DatCV);
    // Each data error is cancelled here, so the control doesn't go on to handle it itself. Number
    // 383 passes in silence; the others are shown with their number and description.
    connect(DatCV, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
        cancel = true;
        if (number != 383)
            ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
                       ui::vbOKOnly);
    });
    GridCV = new ui::DataGrid;
    GridCV->setObjectName(QStringLiteral("GridCV"));
    GridCV->setAllowUpdate(false);
    GridCV->setDataSource(DatCV);
    GridCV->addColumn(QStringLiteral("DESCRIZION"), QStringLiteral("Descrizione"));
    GridCV->addColumn(QStringLiteral("UNITA_MIS1"), QStringLiteral("U.M."));
    GridCV->addColumn(QStringLiteral("QUANTITA"), QString::fromUtf8("Quantità"));
    GridCV->addColumn(QStringLiteral("PREZZ_ACQU"), QStringLiteral("Totale Unit."));
    GridCV->addColumn(QStringLiteral("PREZZ_VEND"), QStringLiteral("Totale"));
    GridCV->setHoldLayout(true);
    connectGridShortcuts(GridCV);
    listPage()->addWidget(GridCV);
    listPage()->addWidget(DatCV);

    MaskEdBox3 =
        addDetailBox(QStringLiteral("MaskEdBox3"), QStringLiteral("Descrizione"), DatCV, QStringLiteral("DESCRIZION"));
    MaskEdBox3->setMaxLength(100);
    MaskEdBox4 =
        addDetailBox(QStringLiteral("MaskEdBox4"), QStringLiteral("U.M."), DatCV, QStringLiteral("UNITA_MIS1"));
    MaskEdBox4->setMaxLength(10);
    MaskEdBox1 =
        addDetailBox(QStringLiteral("MaskEdBox1"), QString::fromUtf8("Quantità"), DatCV, QStringLiteral("QUANTITA"));
    MaskEdBox2 = addDetailBox(QStringLiteral("MaskEdBox2"), QStringLiteral("Totale Unitario"), DatCV,
                              QStringLiteral("PREZZ_ACQU"));
    Text1 = addDetailBox(QStringLiteral("Text1"), QStringLiteral("Totale"), DatCV, QStringLiteral("PREZZ_VEND"));
    // The total is derived from quantity and unit amount in amountLeft, so typing into it is
    // blocked.
    Text1->setReadOnly(true);

    // the lock statement names the year's table, known when the window is opened
    setUpList(DatCV, GridCV, QStringLiteral("SQZ"), QString());
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmVarieCosti::ActiveBar21_ToolClick);
    // Only the two factors of the total are watched. The handler ignores the cancel argument, so
    // leaving either box is not refused, whatever was typed.
    for (ui::MaskEdBox *box : {MaskEdBox1, MaskEdBox2})
        connect(box, &ui::MaskEdBox::Validate, this, [this, box](bool &) { amountLeft(box); });

    atRoutineExit(QString(), [&] {
        DizionForm(2, objectName(), this);
        IconList icons{QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete")};
        ActBarIco(ActiveBar21, QString(), icons, 1);
        icons = {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
    });
}

// There is no separate flag: ApriCostiVari hides tab 1 and everything else asks here. Showing that
// tab again would make the window editable.
bool frmVarieCosti::readOnly() const
{
    return !SSTab1->isTabVisible(1);
}

ui::Tool &frmVarieCosti::tool(const QString &name)
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(name);
}

// These three tools act on the list, so they are off while a row is open on the detail; "Uscita"
// stays available as the way out.
void frmVarieCosti::detailEntered()
{
    for (const char *name : {"Crea", "Cancella", "Stampa"})
        tool(QString::fromLatin1(name)).setEnabled(false);
}

// Turns the list's tools back on. In a read-only window the first half of the condition is false,
// so "Stampa" alone is enabled and "Crea" and "Cancella" stay off.
void frmVarieCosti::listShown()
{
    for (const char *name : {"Crea", "Cancella", "Stampa"})
        tool(QString::fromLatin1(name)).setEnabled(!readOnly() || QLatin1String(name) == QLatin1String("Stampa"));
}

// Runs when either factor loses the focus and writes quantity, unit amount and total to the row
// together, so that the three stay consistent. With 3 in the quantity and 12.5 in the unit amount,
// the row and Text1 receive 37.5.
void frmVarieCosti::amountLeft(ui::MaskEdBox *box)
{
    // Without the lock another user may be holding the row, so nothing is written.
    if (!rowLocked())
        return;
    // The mask check is for typed text only; a box merely passed through keeps its text, though
    // the total is still worked out again.
    const bool typed = box->DataChanged();
    if (typed)
        VerifNumMask(*box, QStringLiteral("0"));
    const db::RecordsetPtr rs = rows();
    if (!rs)
        return;
    // Both boxes are read whichever one was left, since the total needs both factors.
    const double quantity = costBoxNumber(MaskEdBox1);
    const double unit = costBoxNumber(MaskEdBox2);
    AggRecAdo(11, rs, QStringLiteral("QUANTITA"), quantity);
    AggRecAdo(11, rs, QStringLiteral("PREZZ_ACQU"), unit);
    const double total = sundryCostTotal(quantity, unit);
    AggRecAdo(11, rs, QStringLiteral("PREZZ_VEND"), total);
    Text1->setText(vb::CStr(total, vb::Locale::forIso(GLocale().Iso)));
}

// Appends, fills and writes the row first, and only then opens it on the detail, where it is
// locked like an existing row. A failure at any step returns false and skips the steps after it.
void frmVarieCosti::Crea()
{
    atRoutineExitOrEarlyReturn(QString(), [&] {
        const db::RecordsetPtr rs = rows();
        if (!rs || BlockDBAdo(BlockAppend, rs, QString(), lockFlag_) != 0)
            return false;
        (*rs)[QStringLiteral("NUMERO_DOC")].setValue(jobNumber);
        (*rs)[QStringLiteral("DESCRIZION")].setValue(GOptions().AutoCda);
        if (BlockDBAdo(BlockWrite, rs, QString(), lockFlag_) != 0)
            return false;
        forgetBookmark();
        SSTab1->setCurrentIndex(1);
        // Changing the tab is what tries to lock the row. If the lock was not obtained, the focus
        // is not moved into a box that can't be edited.
        if (!rowLocked())
            return false;
        MaskEdBox3->setFocus();
        // Selects up to the first 50 characters, so that typing replaces the preset text.
        MaskEdBox3->setSelection(0, 50);
        return true;
    });
}

void frmVarieCosti::Cancella()
{
    atRoutineExitOrEarlyReturn(QString(), [&] {
        // Checked before the question, so the user isn't asked to confirm a deletion with no row
        // to delete.
        if (!onRow()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return false;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
            return false;
        const db::RecordsetPtr rs = rows();
        if (BlockDBAdo(BlockDelete, rs, QString(), lockFlag_) != 0)
            return false;
        // Runs the list's statement again so the deleted row no longer appears in it.
        rs->Requery();
        forgetBookmark();
        // MoveLast fails on an empty recordset, hence the count, which matters when the job's last
        // cost has just been deleted. With FastExe set the move is skipped and the position left
        // by the requery stands.
        if (rs->RecordCount() > 0 && !GOptions().FastExe)
            rs->MoveLast();
        return true;
    });
}

void frmVarieCosti::Stampa()
{
    atRoutineExit(QString(), [&] {
        PrintListGlobals &lists = GPrintLists();
        // The print globals are shared across the program; resetting them keeps tables set for an
        // earlier print out of this one.
        lists = PrintListGlobals{};
        lists.StmpTabelle[0] = yy;
        lists.StmpTabelle[1] = QStringLiteral("COMMESSE+tbCostiVari+tbCostiVari");
        // the job number is the header's own integer, never typed text
        printReport(QStringLiteral("CommCostiVari.rpt"), 0, {},
                    QStringLiteral("{tbCostiVari.NUMERO_DOC} = ") + QString::number(jobNumber.toLongLong()));
    });
}

// Common entry for toolbar and keyboard. A null tool is ignored, and a name outside the four does
// nothing.
void frmVarieCosti::ActiveBar21_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    const QString name = tool->Name();
    if (name == QLatin1String("Crea"))
        Crea();
    else if (name == QLatin1String("Cancella"))
        Cancella();
    else if (name == QLatin1String("Stampa"))
        Stampa();
    else if (name == QLatin1String("Uscita")) {
        ui::setMousePointerDefault();
        Unload();
    }
}

// Esc steps back one level: from the detail to the list, from the list out of the window. The
// function keys handled here do not reach the base class, even when they have no effect.
void frmVarieCosti::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool onList = SSTab1->currentIndex() == 0;
    if (key == Qt::Key_Escape) {
        if (onList)
            Unload();
        else
            SSTab1->setCurrentIndex(0);
        return;
    }
    if (key == Qt::Key_F3 || key == Qt::Key_F4 || key == Qt::Key_F5 || key == Qt::Key_F8) {
        if (!onList) {
            // on the detail the list's keys bring the list back
            if (key != Qt::Key_F3)
                SSTab1->setCurrentIndex(0);
            return;
        }
        if (key == Qt::Key_F3) {
            if (!readOnly())
                SSTab1->setCurrentIndex(1);
            return;
        }
        const QString name = key == Qt::Key_F4   ? QStringLiteral("Crea")
                             : key == Qt::Key_F5 ? QStringLiteral("Cancella")
                                                 : QStringLiteral("Stampa");
        // The keys obey the same enabled state as the buttons, so F4 and F5 do nothing in a
        // read-only window while F8 can still print.
        if (tool(name).Enabled())
            ActiveBar21_ToolClick(&tool(name));
        return;
    }
    ListDetailDialog::keyPressEvent(event);
}

// Runs the whole visit: open the rows, show the window, unload it, then total the costs. Without a
// current header row it returns at once, leaving window and sheet untouched.
void ApriCostiVari(frmVarieCosti &window, frmCommSP &sheet)
{
    const db::RecordsetPtr header = sheet.DatMov->Recordset();
    if (!header || !header->hasCurrentRecord())
        return;
    bool opened = false;
    atRoutineExit(QString(), [&] {
        window.setWindowTitle(DizionMsg(1384));
        // The last two characters of the year select the table: "2024" gives "24" and so
        // tbCostiVari24.
        window.yy = sheet.Text1->text().right(2);
        window.jobNumber = header->value(QStringLiteral("NUMERO_DOC"));
        const QString table = QStringLiteral("tbCostiVari") + window.yy;
        QString file = costsCommesseFile();
        ConnectionPtr connection;
        db::RecordsetPtr costs;
        if (ApriDBAdo(&window, window.DatCV, file,
                      QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                      connection, costs, {window.jobNumber}) != 0)
            return;
        window.DatCV->setConnectionString(connection->ConnectionString);
        window.setLockStatement(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE SQZ = ?"));
        // a job that may not be edited, or a fulfilled one, shows its costs only
        if (!sheet.MaskEdBox30->isEnabled() || header->value(QStringLiteral("RUNDOC")).toInt() != 0) {
            // Hiding tab 1 is what makes readOnly() true from here on; F3 and listShown then
            // follow it.
            window.tool(QStringLiteral("Crea")).setEnabled(false);
            window.tool(QStringLiteral("Cancella")).setEnabled(false);
            window.SSTab1->setTabVisible(1, false);
        }
        // Set last, so any earlier way out of the block, such as a failed opening, counts as not
        // opened.
        opened = true;
    });
    if (!opened) {
        window.Unload();
        return;
    }
    window.showModal();
    // Taken while the window is still loaded, because the answer comes from its tab.
    const bool readOnly = window.readOnly();
    // a row still shown on the detail is written and released before the sum is read
    window.Unload();
    if (!readOnly) {
        atRoutineExit(QString(), [&] {
            ui::setMousePointerHourglass();
            db::Connection connection;
            connection.Open(connectionStringFor(costsCommesseFile()));
            const double sum = sundryCostsSum(connection, window.yy, window.jobNumber.toLongLong());
            connection.Close();
            ui::setMousePointerDefault();
            // A stored amount above 0 is replaced only after a yes. The return leaves this block
            // alone, so after any other answer the header keeps its amount and the function goes
            // on.
            if (header->value(QStringLiteral("COSTIVARI")).toDouble() > 0 &&
                ui::MsgBox(DizionMsg(684), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
                return;
            // the job window saves its header with the rest of the job
            header->fields()[QStringLiteral("COSTIVARI")].setValue(sum);
            sheet.DatMov->setRecordset(header);
        });
    }
    sheet.markChanged();
}
