#pragma once
// The record lock of a list-and-detail window: entering the detail tab locks the list's
// current row (BlockRdAdoTB on the window's own connection, lock time-out 0) and the data
// control then shows that row alone; returning to the list, or closing the window, writes
// the row, commits and reopens the list on the same row, by the remembered bookmark or,
// without one (after a new row), by the row's key. A refused lock leaves the window on its
// list, on the row the user chose; the data layer has named the holder. A row another
// workstation deleted since the list was read is never shown as an empty record: the user
// is told (catalogue message msgRowNoLongerThere) and the list is read again.
//
// A window whose lock outlives a change of its data control (or that makes the lock before
// the control) attaches the control afterwards; one whose list order can move the edited row
// has the row found again by the key shown when it leaves.

#include "core/DataAccess.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace ui
{
class DataControl;
}

class DetailTabLock
{
public:
    // `keyField`: the column that names a row (SQZ, NUMERO), used for the locking
    // statement's bound value and for repositioning without a bookmark.
    DetailTabLock(ui::DataControl *data, const QString &keyField);
    // The data control, when the window makes it after the lock.
    void attach(ui::DataControl *data) { data_ = data; }

    // Remembers the bookmark and locks the current row with `lockStatement` ("… WHERE SQZ =
    // ?", bound to the row's key). False when the list has no current row or the lock was
    // refused (the list is shown again).
    bool enter(const QString &lockStatement);
    // Writes and releases the row and reopens the list on it. False when the write failed
    // (reported by the data layer): a write the database refused keeps the lock and the
    // edit (held() stays true, the window stays on the row); a release that failed otherwise
    // has ended the lock all the same.
    bool leave();
    // Writes the row's pending edit inside the lock, without releasing it. False when the
    // database refused it (reported by the data layer); the edit stays pending.
    bool writeEdit();
    // Drops the row's pending edit (the user chose to lose it).
    void dropEdit();
    // The window closes: the row is written and released; a failure does not stop the close
    // (an edit the database refuses is dropped).
    void releaseOnUnload();

    bool held() const { return flag_ != 0; }
    // The next leave repositions by the key (a new row is not where the bookmark was).
    void forgetBookmark() { bookmark_ = QVariant(); }
    // Every later leave finds the row again by the key column's value in the row shown at that
    // moment, not by the bookmark nor the key the row had on entering.
    void findByShownKey() { byShownKey_ = true; }
    // The lock flag (-1 while held), for the routines that write or delete inside the lock,
    // or that write and commit the row before the detail is left (a pick, BlockDBAdo mode 1):
    // the lock then ends and leave only reopens the list.
    short &flag() { return flag_; }

    // Catalogue message: the row chosen in the list no longer exists.
    static constexpr int msgRowNoLongerThere = 9941;

private:
    // The list's current row is the one the user chose (by its key) again.
    void showChosenRow();

    ui::DataControl *data_;
    QString keyField_;
    ConnectionPtr connection_;
    QString savedStatement_;
    QVariant bookmark_;
    QVariant key_;
    short flag_ = 0;
    bool byShownKey_ = false;
};
