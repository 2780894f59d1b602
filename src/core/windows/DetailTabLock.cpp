#include "core/windows/DetailTabLock.h"

#include "core/ErrorBox.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"

DetailTabLock::DetailTabLock(ui::DataControl *data, const QString &keyField) : data_(data), keyField_(keyField) {}

bool DetailTabLock::enter(const QString &lockStatement)
{
    if (flag_ != 0)
        return true;
    const db::RecordsetPtr rs = data_->Recordset();
    if (!rs || rs->RecordCount() <= 0 || rs->Bof() || rs->Eof())
        return false;
    bookmark_ = rs->Bookmark();
    key_ = rs->value(keyField_);
    if (BlockRdAdoTB(connection_, data_, savedStatement_, lockStatement, flag_, bookmark_, {key_}) == 0) {
        const db::RecordsetPtr locked = data_->Recordset();
        if (!locked || locked->State() != db::adStateOpen || locked->RecordCount() > 0)
            return true;
        // Another workstation deleted the row since the list was read (or changed its key):
        // never an empty record to edit. The lock ends, the list is read again and the user is
        // told.
        leave();
        ui::MsgBox(DizionMsg(msgRowNoLongerThere), ui::vbInformation, zavroTitle);
        return false;
    }
    // the list is shown again (by the lock routine): nothing is held, and the list stays on
    // the row the user chose
    savedStatement_.clear();
    showChosenRow();
    return false;
}

void DetailTabLock::showChosenRow()
{
    const db::RecordsetPtr rs = data_->Recordset();
    if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() <= 0 || !key_.isValid())
        return;
    const auto onChosen = [&] { return rs->hasCurrentRecord() && rs->value(keyField_) == key_; };
    if (onChosen())
        return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        if (onChosen())
            return;
    rs->MoveFirst();
}

bool DetailTabLock::writeEdit()
{
    if (flag_ == 0)
        return true;
    const db::RecordsetPtr rs = data_->Recordset();
    if (!rs || rs->State() != db::adStateOpen || rs->EditMode() == db::adEditNone)
        return true;
    short noLock = 0;
    return BlockDBAdo(BlockWrite, rs, QString(), noLock) == 0;
}

void DetailTabLock::dropEdit()
{
    const db::RecordsetPtr rs = data_->Recordset();
    if (flag_ != 0 && rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone)
        rs->CancelUpdate();
}

bool DetailTabLock::leave()
{
    if (savedStatement_.isEmpty())
        return true;
    // The row's edit is written inside the lock first: one the database refuses keeps the
    // lock and stays pending, so that the window can stay on the row with what was typed.
    if (!writeEdit())
        return false;
    // Without a bookmark the row is found again by its key: a new row, or one whose place
    // in the list is not known.
    QString position = byShownKey_ ? keyField_
                       : bookmark_.isValid()
                           ? QString()
                           : QStringLiteral("+") + keyField_ + QStringLiteral(" = ") + key_.toString();
    const QVariant bookmark = byShownKey_ || bookmark_.isValid() ? bookmark_ : QVariant(0);
    const int result = SBlockRdAdoTB(connection_, data_, savedStatement_, flag_, position, bookmark);
    savedStatement_.clear();
    return result == 0;
}

void DetailTabLock::releaseOnUnload()
{
    if (flag_ == 0)
        return;
    try {
        // an edit the database refuses goes with the window, once its refusal has been shown
        if (!writeEdit())
            dropEdit();
        leave();
    } catch (const std::exception &) {
        // the close goes on: the data layer has reported what it could
    }
    flag_ = 0;
}
