/*
 * Holds one record lock between lock() and release(), with the flag and the saved list statement
 * telling whether anything is still to be undone.
 */
#include "core/DetailLock.h"

#include "core/RecordLocks.h"
#include "platform/ui/DataControl.h"

DetailLock::DetailLock(QString table, QString keyField) : table_(std::move(table)), keyField_(std::move(keyField)) {}

bool DetailLock::lock()
{
    if (flag_ != 0)
        return true;
    const db::RecordsetPtr rs = list_ ? list_->Recordset() : nullptr;
    if (!rs || rs->State() != db::adStateOpen || rs->Bof() || rs->Eof())
        return false;
    // Position and key are read before BlockRdAdoTB, which puts another recordset behind the list.
    bookmark_ = rs->Bookmark();
    const QVariant key = rs->value(keyField_);
    const QString statement =
        QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE ") + keyField_ + QStringLiteral(" = ?");
    savedStatement_.clear();
    if (BlockRdAdoTB(connection_, list_, savedStatement_, statement, flag_, bookmark_, {key}) == 0 && flag_ != 0)
        return true;
    // refused: the lock routine has named the holder and shown the list again
    savedStatement_.clear();
    return false;
}

bool DetailLock::release()
{
    if (!list_ || (flag_ == 0 && savedStatement_.isEmpty()))
        return true;
    QString position = keyField_;
    const int result = SBlockRdAdoTB(connection_, list_, savedStatement_, flag_, position, bookmark_);
    // After a failure the saved statement stays, so the next release() tries again instead of
    // returning early, even if the flag is already 0.
    if (result == 0)
        savedStatement_.clear();
    return result == 0;
}
