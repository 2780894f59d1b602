/*
 * Follows one new record through three steps that share its state. created() sets pending_ and
 * remembers the key, mayLeave() ends pending_ and may set discarded_, and dropIfDiscarded() uses
 * discarded_ up and deletes. The key joins the steps, since the recordset may have been reopened
 * before the last one.
 */
#include "core/windows/NewRecordCheck.h"

#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"

NewRecordCheck::NewRecordCheck(ui::DataControl *data, const QString &keyField, std::function<QStringList()> missing)
    : data_(data), keyField_(keyField), missing_(std::move(missing))
{
}

void NewRecordCheck::created()
{
    const db::RecordsetPtr rs = data_->Recordset();
    pending_ = rs && rs->hasCurrentRecord();
    discarded_ = false;
    key_ = pending_ ? rs->value(keyField_) : QVariant();
}

bool NewRecordCheck::mayLeave()
{
    if (!pending_)
        return true;
    const db::RecordsetPtr rs = data_->Recordset();
    // Without a current record nothing counts as lacking, so leaving is allowed without a
    // question.
    const QStringList lacking = rs && rs->hasCurrentRecord() ? missing_() : QStringList();
    if (lacking.isEmpty()) {
        pending_ = false;
        return true;
    }
    const int answer = ui::MsgBox(DizionMsg(9740) + crlf + crlf + u'[' + lacking.join(QStringLiteral(", ")) + u']',
                                  ui::vbQuestion | ui::vbYesNo, zavroTitle);
    if (answer == ui::vbYes)
        return false;
    pending_ = false;
    discarded_ = true;
    return true;
}

void NewRecordCheck::dropIfDiscarded()
{
    if (!discarded_)
        return;
    // Cleared before the attempt, so a deletion that fails is not tried again at a later call.
    discarded_ = false;
    atRoutineBoundary(QStringLiteral("Sect. dropIfDiscarded()"), [&] {
        const db::RecordsetPtr rs = data_->Recordset();
        // the list was reopened on the new record by its key: anything else is left alone
        if (!rs || !rs->hasCurrentRecord() || rs->value(keyField_) != key_)
            return;
        short flag = 0;
        if (BlockDBAdo(BlockDelete, rs, QString(), flag) != 0)
            return;
        rs->Requery();
        // MoveLast is skipped on an empty recordset, and also when FastExe is set.
        if (rs->RecordCount() > 0 && !GOptions().FastExe)
            rs->MoveLast();
        data_->setRecordset(rs);
    });
}
