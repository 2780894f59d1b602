#pragma once
// The window that asked the coded-table lookup for a code, as the write-back reaches it:
// by the names of its controls (text and masked boxes, list boxes, option buttons, check
// boxes, toolbars) and of its data controls, whose current record receives fields.
//
// A control, data control or field that the caller lacks throws ui::ControlError 438
// naming it, so that the write-back ends in the error box with what was assigned before
// still assigned. Fields are assigned to the current record (the caller saves it);
// lockCurrent and addRecord go through BlockDBAdo with the caller's lock flag, the
// window's property "LockFlag" (-1 while the caller holds a record lock), which the caller
// releases when it saves.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

class QComboBox;
class QWidget;
namespace ui
{
class CommandBar;
class DataControl;
} // namespace ui

class LookupCaller
{
public:
    LookupCaller(QWidget *window, const QString &code) : window_(window), code_(code) {}

    QWidget *window() const { return window_; }
    // The caller code the lookup was given ("10", "*Trecento" …).
    const QString &code() const { return code_; }

    // A named control of the caller.
    QWidget &control(const QString &name) const;
    // The text of a text box, masked box, label or list box.
    QString text(const QString &name) const;
    // Writes a value into the text of a text box, masked box, label or list box: Null is
    // empty, numbers as the runtime writes them.
    void setText(const QString &name, const QVariant &value) const;
    // The control's `Tag`.
    void setTag(const QString &name, const QVariant &value) const;
    // An option button or check box that is selected (ticked).
    bool isSelected(const QString &name) const;
    QComboBox &comboBox(const QString &name) const;
    ui::CommandBar &commandBar(const QString &name) const;

    ui::DataControl &dataControl(const QString &name) const;
    // The open recordset of a named data control.
    db::RecordsetPtr recordset(const QString &dataControl) const;
    // A field of the current record of a data control (3021 without a current record).
    QVariant field(const QString &dataControl, const QString &field) const;
    void setField(const QString &dataControl, const QString &field, const QVariant &value) const;

    // Locks the current record of the data control for editing (BlockDBAdo mode 1 on the
    // field); false when the lock could not be had (reported).
    bool lockCurrent(const QString &dataControl, const QString &field) const;
    // Adds a record to the data control's recordset (BlockDBAdo mode 2); false when it
    // could not be added (reported).
    bool addRecord(const QString &dataControl) const;
    // Writes the pending change of the data control's current record.
    void save(const QString &dataControl) const;

    // The caller's lock flag (its property "LockFlag", 0 when it has none).
    short lockFlag() const;
    void setLockFlag(short flag) const;

private:
    QWidget *window_;
    QString code_;
};
