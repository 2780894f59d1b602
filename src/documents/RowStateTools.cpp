#include "documents/RowStateTools.h"

#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

namespace
{

// Messages: the e-invoice note on a row with an amount; the questions before "Eseguito" and
// "Escluso".
constexpr int msgNoteOnAmount = 294;
constexpr int msgAskDone = 74;
constexpr int msgAskExcluded = 75;

const QString stateBand = QStringLiteral("Principale");

QString stateToolName(int tool)
{
    return tool == 0 ? QStringLiteral("Eseguito") : tool == 1 ? QStringLiteral("Escluso") : QStringLiteral("FE_Note");
}

// The rows data control's Tag, the number its window keeps.
int rowsTag(const ui::DataControl *rows)
{
    return rows->Tag().trimmed().toInt();
}

bool onRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Bof() && !rs->Eof();
}

// A state field is set when it holds 1 (a number, or the text "1" of VX10).
bool stateSet(db::Recordset &rs, const QString &field)
{
    return numberOf(rs, field) != 0;
}

} // namespace

void VerifEsegEsclFE(int mode, ui::CommandBar *bar, ui::DataControl *rows, int &rowShown)
{
    atRoutineBoundary(QStringLiteral("Sect. VerifEsegEsclFE()"), [&] {
        const db::RecordsetPtr rs = rows->Recordset();
        if (rowsTag(rows) > 0 && onRow(rs))
            rowShown = -1;
        ui::Band &band = bar->Bands(stateBand);
        QStringList tools{QStringLiteral("FE_Note")};
        if (mode == 1)
            tools << stateToolName(0) << stateToolName(1);
        for (const QString &name : tools) {
            ui::Tool &tool = band.Tools(name);
            tool.setEnabled(rowShown == -1);
            tool.setChecked(false);
        }
        if (rowShown != -1 || !onRow(rs))
            return;
        if (mode > 0) {
            band.Tools(stateToolName(0)).setChecked(stateSet(*rs, QStringLiteral("RUN")));
            band.Tools(stateToolName(1)).setChecked(stateSet(*rs, QStringLiteral("ESCL")));
        }
        band.Tools(stateToolName(2)).setChecked(numberOf(*rs, QStringLiteral("VX10")) == 1);
    });
}

int VerifEsegEsclFEOnOff(int tool, ui::CommandBar *bar, ui::DataControl *rows, const QString &field)
{
    int result = 0;
    atRoutineBoundary(QStringLiteral("Sect. VerifEsegEsclFEOnOff()"), [&] {
        const db::RecordsetPtr rs = rows->Recordset();
        if (!onRow(rs) || rowsTag(rows) == 0)
            return;
        if (tool == 2 && numberOf(*rs, QStringLiteral("PREZZ_VEND")) > 0) {
            ui::MsgBox(DizionMsg(msgNoteOnAmount), ui::vbInformation, zavroTitle);
            return;
        }
        if ((tool == 0 || tool == 1) && ui::MsgBox(DizionMsg(tool == 0 ? msgAskDone : msgAskExcluded),
                                                   ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        ui::Tool &state = bar->Bands(stateBand).Tools(stateToolName(tool));
        const bool ticked = !state.Checked();
        state.setChecked(ticked);
        // a refused write leaves the row as stored, and the tool shows what is stored
        const auto showStored = [&] {
            if (onRow(rs))
                state.setChecked(tool == 2 ? numberOf(*rs, field) == 1 : stateSet(*rs, field));
        };
        short lockFlag = 0;
        if (BlockDBAdo(BlockWrite, rs, QString(), lockFlag) != 0) {
            showStored();
            return;
        }
        try {
            (*rs)[field].setValue(ticked ? 1 : 0);
            if (tool == 0 && !ticked)
                (*rs)[QStringLiteral("QUANTITA")].setValue((*rs)[QStringLiteral("QUANTITA2")].Value());
            rs->Update();
        } catch (const db::DbException &e) {
            rs->CancelUpdate();
            showStored();
            const std::shared_ptr<db::Connection> connection = rs->ActiveConnection();
            if (!connection || connection->errors().isEmpty() ||
                connection->errors().Item(0).nativeError != db::nativeLockConflict)
                throw;
            // a row held by another workstation: its holder is named
            QString section = QStringLiteral("VerifEsegEsclFEOnOff()");
            ElencoBlocchiDB(connection.get(), e.error().number, lockFlag, section, e.error().description);
            return;
        }
        bar->setFocus();
        result = -1;
    });
    return result;
}
