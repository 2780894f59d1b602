#include "core/DetailTabLock.h"

#include "core/ErrorBox.h"
#include "core/RecordLocks.h"
#include "platform/ui/DataControl.h"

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
    if (BlockRdAdoTB(connection_, data_, savedStatement_, lockStatement, flag_, bookmark_, {key_}) == 0)
        return true;
    // the list is shown again (by the lock routine): nothing is held
    savedStatement_.clear();
    return false;
}

bool DetailTabLock::leave()
{
    if (savedStatement_.isEmpty())
        return true;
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
        leave();
    } catch (const std::exception &) {
        // the close goes on: the data layer has reported what it could
    }
    flag_ = 0;
}
