/*
 * Dialog that edits the traceability lines of one document row in a grid. DatMovv, which is
 * hidden, holds the document row and supplies the key and the default quantity; DatTracc holds the
 * lines the grid shows. The constructor binds no recordset to either control, so they have to be
 * given theirs before lines can be created or deleted. Toolbar clicks lead to adding a line,
 * deleting the current one or closing, while typed cell values pass through a check that replaces
 * blank or overlong ones.
 */
#include "documents/frmDetRigTrc.h"

#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace
{

// True only when a field can be read: the recordset exists, is open and stands on a record. An
// empty set therefore fails here before any value is asked for.
bool traceOnLine(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord();
}

} // namespace

frmDetRigTrc::frmDetRigTrc(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDetRigTrc"));
    setWindowTitle(QStringLiteral("Dettaglio riga ... (Tracciabilit\u00e0)"));
    auto *layout = new QVBoxLayout(this);
    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // ActiveBar31_ToolClick compares these same names, so a tool renamed here must be renamed
    // there too.
    for (const char *tool : {"Crea", "Cancella", "Uscita"})
        band.addTool(QString::fromLatin1(tool));
    layout->addWidget(ActiveBar31);
    DatMovv = new ui::DataControl(this);
    DatMovv->setObjectName(QStringLiteral("DatMovv"));
    DatMovv->hide();
    DatTracc = new ui::DataControl(this);
    DatTracc->setObjectName(QStringLiteral("DatTracc"));
    DatTracc->setCaption(QStringLiteral("    Record  0 / 0"));
    GridTracc = new ui::DataGrid(this);
    GridTracc->setObjectName(QStringLiteral("GridTracc"));
    GridTracc->addColumn(QStringLiteral("RIFORD"), QStringLiteral("Rif. Ord."));
    GridTracc->addColumn(QStringLiteral("QUANTITA"), QStringLiteral("Quantit\u00e0"));
    GridTracc->addColumn(QStringLiteral("NOTE"), QStringLiteral("Note"));
    GridTracc->setHoldLayout(true);
    GridTracc->setDataSource(DatTracc);
    layout->addWidget(GridTracc);
    layout->addWidget(DatTracc);
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        IconList document;
        document[0] = QStringLiteral("Crea,New");
        document[1] = QStringLiteral("Cancella,Delete");
        ActBarIco(ActiveBar31, QString(), document, 1);
        IconList status;
        status[0] = QStringLiteral("Uscita,Exit");
        ActBarIco(ActiveBar31, QString(), status, 0);
        DizionForm(0, objectName(), this);
    });
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, [this](ui::Tool *tool) { ActiveBar31_ToolClick(tool); });
    connect(GridTracc, &ui::DataGrid::BeforeColUpdate, this,
            [this](int column, const QVariant &oldValue, bool &cancel) {
                GridTracc_BeforeColUpdate(column, oldValue, cancel);
            });
    // a type mismatch cancels the change without a message; the grid's data error is not shown
    connect(GridTracc, &ui::DataGrid::Error, this, [](long dataError, int &response) {
        if (dataError == 7007 || dataError == 13)
            response = 0;
    });
    connect(DatTracc, &ui::DataControl::MoveComplete, this, [this](int reason) { AdoNumRec(DatTracc, reason); });
    for (ui::DataControl *control : {DatMovv, DatTracc})
        connect(control, &ui::DataControl::Error, this, [](long number, const QString &, bool &cancelDisplay) {
            // Error 383 alone is silenced, on both controls; other numbers keep their display.
            if (number == 383)
                cancelDisplay = true;
        });
}

void frmDetRigTrc::ActiveBar31_ToolClick(ui::Tool *tool)
{
    atRoutineBoundary(QString(), [&] {
        if (tool->Name() == QLatin1String("Crea"))
            crea();
        else if (tool->Name() == QLatin1String("Cancella"))
            cancella();
        else if (tool->Name() == QLatin1String("Uscita")) {
            ui::setMousePointerDefault();
            accept();
        }
    });
}

void frmDetRigTrc::crea()
{
    const db::RecordsetPtr lines = DatTracc->Recordset();
    const db::RecordsetPtr row = DatMovv->Recordset();
    // The lines may be empty, since the first one is created here, but the document row must be
    // current because its key and quantity are copied.
    if (!lines || !traceOnLine(row))
        return;
    // Read before the append, because the field writes after it go to the new line. The new line
    // repeats the reference of the line that was current, or takes 0 when there was none.
    const QVariant origin = traceOnLine(lines) ? lines->value(QStringLiteral("RIFORD")) : QVariant(0);
    short lockFlag = 0;
    if (BlockDBAdo(BlockAppend, lines, QString(), lockFlag) != 0)
        return;
    // The key of the document row ties the new line to it.
    lines->fields()[QStringLiteral("SQZ")].setValue(row->value(QStringLiteral("SQZ")));
    lines->fields()[QStringLiteral("RIFORD")].setValue(origin.isNull() ? QVariant(0) : origin);
    // Starts from the full quantity of the row, whatever the other lines already hold; the user
    // lowers it in the grid.
    lines->fields()[QStringLiteral("QUANTITA")].setValue(row->value(QStringLiteral("QUANTITA")));
    lines->Update();
    lines->MoveLast();
    DatTracc->setRecordset(lines);
    // Moves to the new line again after the recordset is handed back to the control, so that it
    // ends as the current one.
    lines->MoveLast();
}

void frmDetRigTrc::cancella()
{
    const db::RecordsetPtr lines = DatTracc->Recordset();
    if (!traceOnLine(lines)) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        return;
    }
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    // While the tag is X, GridTracc_BeforeColUpdate leaves cell values alone, so a pending edit is
    // not adjusted during the deletion.
    GridTracc->setTag(QStringLiteral("X"));
    struct ClearMark {
        ui::DataGrid *grid;
        // A destructor clears the tag on each way out, the early return and an exception included;
        // a tag left at X would switch the cell checks off for good.
        ~ClearMark() { grid->setTag(QString()); }
    } clearMark{GridTracc};
    short lockFlag = 0;
    if (BlockDBAdo(BlockDelete, lines, QString(), lockFlag) != 0)
        return;
    lines->Requery();
    DatTracc->setRecordset(lines);
    // After the last line is deleted there is no record to move to, hence the count test.
    if (lines->RecordCount() > 0)
        lines->MoveLast();
}

void frmDetRigTrc::GridTracc_BeforeColUpdate(int column, const QVariant &, bool &cancel)
{
    if (GridTracc->Tag() == QLatin1String("X"))
        return;
    const QString field = GridTracc->Columns(column).DataField();
    const QString typed = GridTracc->typedText();
    // Stays invalid unless one of the cases below applies. A replacement of 0 is still a valid
    // value, so a blank RIFORD is not mistaken for "nothing to adjust".
    QVariant adjusted;
    if (field == QLatin1String("RIFORD") && typed.trimmed().isEmpty())
        adjusted = 0;
    else if (field == QLatin1String("QUANTITA") && typed.trimmed().isEmpty() && traceOnLine(DatMovv->Recordset()))
        adjusted = DatMovv->Recordset()->value(QStringLiteral("QUANTITA"));
    else if (field == QLatin1String("NOTE") && typed.size() > 25)
        adjusted = typed.left(25);
    if (!adjusted.isValid())
        return;
    // the adjusted value goes in place of the typed one
    cancel = true;
    GridTracc->writeCurrentValue(column, adjusted);
}

void frmDetRigTrc::keyPressEvent(QKeyEvent *event)
{
    // Escape closes with the rejected result, Uscita with the accepted one. Neither undoes lines
    // already saved by crea or removed by cancella.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
