// The line tools of the jobs window (ActiveBarPP): a blank line inserted, a line deleted,
// fulfilled or excluded, notes turned into lines, the automatic article search, the business
// intelligence of the job, the line detail and the job's warehouse.

#include "core/ErrorBox.h"
#include "core/GlobalOptions.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/Spazz1.h"
#include "core/windows/VisNote.h"
#include "jobs/JobLineWindows.h"
#include "jobs/JobRecords.h"
#include "jobs/WorkCentreLines.h"
#include "jobs/engine/JobLineDeletion.h"
#include "jobs/frmComm.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QLineEdit>
#include <QTabWidget>

namespace
{

// Carries out the line tools on the current row of DatMovv, with the job's header taken from
// DatMov. The click handler matches the tool's name and runs the work inside a routine boundary,
// so the grid and the tool are enabled again even after a failure. Deleting a line and changing
// its fulfilled or excluded flag both check the "Ricalcolo Mov.to" tool of the main bar. Deletion
// goes through a connection of its own and then reloads the lines, while the flags are written
// through the grid's own recordset under a row lock.
const QString jobLineBand = QStringLiteral("Principale");

} // namespace

void frmComm::ActiveBarPP_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    const bool editable = jobEditable();
    const bool held = name == QLatin1String("Spazio") || name == QLatin1String("Cancella");
    // These two change the set of rows, so the grid is closed to the user until they end.
    if (held) {
        tool->setEnabled(false);
        GridMovv->setEnabled(false);
    }
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        const db::RecordsetPtr lines = DatMovv->Recordset();
        if (name == QLatin1String("Spazio")) {
            if (!commOnRecord(header) || !lines)
                return;
            Spazz1Window window{GridMovv, ActiveBarPP, QString()};
            Spazz1(window, vrf->text(), QStringLiteral("NUMERO_DOC"), QStringLiteral("SQZ"), header, lines, 1);
        } else if (name == QLatin1String("Cancella")) {
            deleteLine();
        } else if (name == QLatin1String("Dettaglio Riga")) {
            GridMovv_DblClick();
        } else if (name == QLatin1String("Auto Art.")) {
            tool->setChecked(!tool->Checked());
            SettCursA(DatMovv, GridMovv);
        } else if (name == QLatin1String("Evasa")) {
            // The number is the tool's place in the band and also selects the question asked, so
            // it must stay paired with the field name: 9 with RUN, 10 with ESCL.
            ElabEvasEscl(9, QStringLiteral("RUN"));
        } else if (name == QLatin1String("Esclusa")) {
            ElabEvasEscl(10, QStringLiteral("ESCL"));
        } else if (name == QLatin1String("Note")) {
            if (!commOnRecord(header) || !lines)
                return;
            short mode = 14;
            short edit = editable ? -1 : 0;
            // The line is the main argument here and the header the second one. The lines are then
            // loaded again, as the notes may have become rows.
            VisNote(mode, NoteArgument(lines), NoteArgument(header), edit);
            ElabVis(QString());
        } else if (name == QLatin1String("BI")) {
            if (!commOnRecord(header))
                return;
            const auto open =
                windowRequest<bool(MainWindowLink *, const QString &, const QString &, const QString &, const QString &,
                                   const QString &)>(QStringLiteral("Business_Intelligence"));
            // With no such request available, the tool does nothing.
            if (open)
                open(nullptr, QStringLiteral("@/ZAVRO ERP"), header->value(QStringLiteral("NUMERO_DOC")).toString(),
                     header->value(QStringLiteral("CODICE_CF")).toString(), QStringLiteral("SW = 2"),
                     ActiveBar22->Bands(jobLineBand).Tools(QStringLiteral("Anno")).Text());
        }
    });
    if (held) {
        GridMovv->setEnabled(true);
        tool->setEnabled(true);
    }
    // Also clears the mark that deleteLine sets, in case a failure left that method before its own
    // reset.
    GridMovv->setTag(QString());
}

void frmComm::deleteLine()
{
    const db::RecordsetPtr lines = DatMovv->Recordset();
    if (!commOnRecord(lines)) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        return;
    }
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    ActiveBar22->Bands(jobLineBand).Tools(QStringLiteral("Ricalcolo Mov.to")).setChecked(true);
    // The key and the position are read before the deletion, while the row is still the current
    // one.
    const qlonglong sqz = lines->value(QStringLiteral("SQZ")).toLongLong();
    const int position = lines->AbsolutePosition();
    // The grid stays marked for as long as the deletion lasts; both the normal path and a database
    // error pass through the reset below.
    GridMovv->setTag(QStringLiteral("X"));
    db::Connection connection;
    connection.Open(DatMovv->ConnectionString());
    bool deleted = false;
    try {
        deleteJobLine(connection, TBComm, sqz);
        deleted = true;
    } catch (const db::DbException &e) {
        const PendingError p = PendingError::from(e);
        // the deletion has rolled back, which cleared the connection's errors
        if (connection.errors().isEmpty())
            connection.errors().add(e.error());
        short lockFlag = 0;
        QString section = QStringLiteral("ActiveBarPP_ToolClick()");
        ElencoBlocchiDB(&connection, p.Number, lockFlag, section, p.Description);
    }
    connection.Close();
    GridMovv->setTag(QString());
    if (!deleted)
        return;
    // the lines again, on the line that took the deleted one's place
    ElabVis(QString());
    const db::RecordsetPtr again = DatMovv->Recordset();
    if (again && again->State() == db::adStateOpen && again->RecordCount() > 0 && position > 0)
        again->setAbsolutePosition(std::min(position, int(again->RecordCount())));
    ActiveBarPP->setFocus();
}

// Reverses a flag of the current line after a confirmation: a stored 0 or null becomes 1, any
// other value becomes 0.
void frmComm::ElabEvasEscl(int index, const QString &field)
{
    const db::RecordsetPtr lines = DatMovv->Recordset();
    if (!commOnRecord(lines))
        return;
    if (ui::MsgBox(DizionMsg(index == 9 ? 74 : 75), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    ui::Tool &tool = ActiveBarPP->Bands(jobLineBand).Tools(index);
    const bool value = lines->value(field).toInt() == 0;
    atRoutineBoundary(QString(), [&] {
        short lockFlag = 0;
        // When the row cannot be locked, nothing is written, and the tool is still set from the
        // stored flag below.
        if (BlockDBAdo(1, lines, QString(), lockFlag) != 0)
            return;
        try {
            // Flag and quantity go into the same Update, so they are saved together. Reopening a
            // line with QUANTITA2 10 and QUANTITA 0 stores RUN 0 and QUANTITA 10.
            lines->fields()[field].setValue(value ? 1 : 0);
            // a line open again has its ordered quantity still to deliver
            if (field == QLatin1String("RUN") && !value)
                lines->fields()[QStringLiteral("QUANTITA")].setValue(lines->value(QStringLiteral("QUANTITA2")));
            lines->Update();
        } catch (...) {
            // The pending edit is dropped before the error goes on to the boundary. Otherwise the
            // row would keep the refused values, and the tool below would show them as if stored.
            if (lines->EditMode() != db::adEditNone)
                lines->CancelUpdate();
            throw;
        }
        ActiveBar22->Bands(jobLineBand).Tools(QStringLiteral("Ricalcolo Mov.to")).setChecked(true);
        ActiveBarPP->setFocus();
    });
    // the tool shows the flag as stored, also after a refused save
    tool.setChecked(commOnRecord(lines) && lines->value(field).toInt() != 0);
    DatMovv->setRecordset(lines);
}

void frmComm::GridMovv_DblClick()
{
    openJobLineDetailOf(*this);
}

void frmComm::ActiveBarPP_ComboSelChange(ui::Tool *tool)
{
    if (!tool || tool->Name() != QLatin1String("Deposito"))
        return;
    atRoutineBoundary(QStringLiteral("Sect. ActiveBarPP_ComboSelChange()"), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        // An index of -1 means that no entry is chosen, and the header keeps its warehouse.
        if (!commOnRecord(header) || tool->CBListIndex() < 0)
            return;
        // The field holds the list index itself, so the order of the combo's entries matters. An
        // unchanged choice is not written, which avoids a needless pending edit; an empty field
        // compares as 0. Nothing is saved here: the value waits for the header's own save.
        if (header->value(QStringLiteral("DEPOSITO")).toInt() != tool->CBListIndex())
            header->fields()[QStringLiteral("DEPOSITO")].setValue(tool->CBListIndex());
    });
}
