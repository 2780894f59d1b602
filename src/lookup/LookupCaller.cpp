/*
 * Reaches into a window by object names and reads or writes what it finds there. The typed getters
 * all go through control(), then cast to the widget class they need, and a failed search or cast
 * ends in missing(), which throws. Field access builds on recordset(), which insists on an open
 * recordset before the current record is touched. The lock flag lives on the window as a property,
 * so separate LookupCaller objects for the same window see the same lock state.
 */
#include "lookup/LookupCaller.h"

#include "core/RecordLocks.h"
#include "core/windows/WindowFrame.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/ValueText.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace
{

const char *const lockFlagProperty = "LockFlag";

// Marked noreturn so that functions such as text() may end in this call without a return value. A
// null window leaves the part before the dot empty.
[[noreturn]] void missing(const QWidget *window, const QString &what)
{
    throw ui::ControlError(errNoSuchMember, QStringLiteral("Object doesn't support this property or method: ") +
                                                (window ? window->objectName() : QString()) + u'.' + what);
}

} // namespace

QWidget &LookupCaller::control(const QString &name) const
{
    // findChild searches nested children too, so controls inside frames are found by name alone;
    // names should be unique within the window, as one match is returned.
    QWidget *found = window_ ? window_->findChild<QWidget *>(name) : nullptr;
    if (!found)
        missing(window_, name);
    return *found;
}

QString LookupCaller::text(const QString &name) const
{
    QWidget &c = control(name);
    if (auto *edit = qobject_cast<QLineEdit *>(&c))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(&c))
        return label->text();
    if (auto *combo = qobject_cast<QComboBox *>(&c))
        return combo->currentText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(&c))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(&c))
        return rich->toPlainText();
    missing(window_, name + QStringLiteral(".Text"));
}

void LookupCaller::setText(const QString &name, const QVariant &value) const
{
    QWidget &c = control(name);
    // Converted once before the casts, so the same value reads alike in whichever control receives
    // it.
    const QString text = ui::displayText(value);
    if (auto *edit = qobject_cast<QLineEdit *>(&c))
        edit->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(&c))
        label->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(&c))
        combo->setCurrentText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(&c))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(&c))
        rich->setPlainText(text);
    else
        missing(window_, name + QStringLiteral(".Text"));
}

void LookupCaller::setTag(const QString &name, const QVariant &value) const
{
    QWidget &c = control(name);
    const QString text = ui::displayText(value);
    // MaskEdBox has its own tag setter; other widgets keep the tag as a dynamic property, which Qt
    // creates on first use.
    if (auto *masked = qobject_cast<ui::MaskEdBox *>(&c))
        masked->setTag(text);
    else
        c.setProperty("Tag", text);
}

bool LookupCaller::isSelected(const QString &name) const
{
    // Option buttons and check boxes share QAbstractButton, so one cast covers both; a label or
    // text box of that name throws.
    auto *button = qobject_cast<QAbstractButton *>(&control(name));
    if (!button)
        missing(window_, name + QStringLiteral(".Value"));
    return button->isChecked();
}

QComboBox &LookupCaller::comboBox(const QString &name) const
{
    auto *combo = qobject_cast<QComboBox *>(&control(name));
    // The suffix names the member the caller lacks, so the error tells a control of the wrong type
    // from one that is absent.
    if (!combo)
        missing(window_, name + QStringLiteral(".AddItem"));
    return *combo;
}

ui::CommandBar &LookupCaller::commandBar(const QString &name) const
{
    auto *bar = qobject_cast<ui::CommandBar *>(&control(name));
    if (!bar)
        missing(window_, name + QStringLiteral(".Bands"));
    return *bar;
}

ui::DataControl &LookupCaller::dataControl(const QString &name) const
{
    auto *data = qobject_cast<ui::DataControl *>(&control(name));
    if (!data)
        missing(window_, name + QStringLiteral(".Recordset"));
    return *data;
}

db::RecordsetPtr LookupCaller::recordset(const QString &dataControl) const
{
    db::RecordsetPtr rs = this->dataControl(dataControl).Recordset();
    // A data control that exists but has no open recordset raises a different error from a missing
    // one.
    if (!rs || rs->State() != db::adStateOpen)
        throw ui::ControlError(errObjectNotSet, QStringLiteral("Object variable or With block variable not set: ") +
                                                    dataControl + QStringLiteral(".Recordset"));
    return rs;
}

QVariant LookupCaller::field(const QString &dataControl, const QString &field) const
{
    return recordset(dataControl)->fields().Item(field).Value();
}

void LookupCaller::setField(const QString &dataControl, const QString &field, const QVariant &value) const
{
    recordset(dataControl)->fields().Item(field).setValue(value);
}

bool LookupCaller::lockCurrent(const QString &dataControl, const QString &field) const
{
    short flag = lockFlag();
    const int result = BlockDBAdo(BlockWrite, recordset(dataControl), field, flag);
    // The flag is stored before the result is judged, so the window keeps what the lock call left
    // in it even on failure. Success needs both a zero result and a non-zero flag.
    setLockFlag(flag);
    return result == 0 && flag != 0;
}

bool LookupCaller::addRecord(const QString &dataControl) const
{
    // A throwaway flag: adding a record leaves the window's own LockFlag untouched.
    short noLock = 0;
    return BlockDBAdo(BlockAppend, recordset(dataControl), QString(), noLock) == 0;
}

void LookupCaller::save(const QString &dataControl) const
{
    // Writes the record but does not reset LockFlag; that remains the caller's task.
    recordset(dataControl)->Update();
}

short LookupCaller::lockFlag() const
{
    // A property never set reads as an invalid QVariant, whose toInt() is 0, meaning no lock.
    return window_ ? short(window_->property(lockFlagProperty).toInt()) : short(0);
}

void LookupCaller::setLockFlag(short flag) const
{
    // Without a window the flag is dropped, and lockFlag() goes on returning 0.
    if (window_)
        window_->setProperty(lockFlagProperty, int(flag));
}
