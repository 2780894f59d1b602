#pragma once
// The record lock of a list-and-detail window: entering the detail locks the list's current
// record (the list's data control shows it through a pessimistic recordset inside a
// transaction of the lock's own connection, lock time-out 0); returning to the list, or
// closing the window, writes the record, commits, and shows the list again on the same
// record, found by its key. A record another user holds is refused at once and the holder
// named (BlockRdAdoTB); the list then comes back as it was.
//
// One object per window, kept for the window's life: it holds the lock's connection, the
// list's statement while the lock is held, the lock flag and the bookmark of the record
// being edited (empty after a new record, which is found by its key instead).

#include "core/DataAccess.h"

#include <QString>
#include <QVariant>

namespace ui
{
class DataControl;
}

class DetailLock
{
public:
    // `keyField`: the list's key column ("NUMERO"), by which the record is locked and found.
    DetailLock(QString table, QString keyField);
    // The list's data control (set once, when the window has made it).
    void attach(ui::DataControl *list) { list_ = list; }

    // Locks the current record of the list ("SELECT * FROM <table> WHERE <key> = ?"). False
    // when the list has no current record or the lock was refused (the holder has been named
    // and the list shown again).
    bool lock();
    // Writes a pending edit, commits, releases the lock and shows the list again on the
    // record that was edited. True when that succeeded (also when no lock was held).
    bool release();

    bool held() const { return flag_ != 0; }
    // The lock flag (-1 while held) and the connection, for the routines that take them.
    short &flag() { return flag_; }
    ConnectionPtr &connection() { return connection_; }
    // The bookmark of the record being edited; forgotten after a new record.
    void forgetBookmark() { bookmark_ = QVariant(); }
    QVariant bookmark() const { return bookmark_; }

private:
    ui::DataControl *list_ = nullptr;
    QString table_;
    QString keyField_;
    ConnectionPtr connection_;
    QString savedStatement_;
    short flag_ = 0;
    QVariant bookmark_;
};
