/*
 * Keeps a row window in step with the host's current row. Numbers and ticks are read through one
 * test that the recordset stands on a row, and ticks go back into the row without saving it. Every
 * way out handled here ends in leave(), for which leaveRowWindow does the common work: flush the
 * focused box, write the pending edit, then hide.
 */
#include "documents/rowwindows/RowWindowSupport.h"

#include "core/RecordLocks.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

// The order matters: a null or closed recordset is never asked for its position.
bool rowWindowOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord() && !rs->Eof() && !rs->Bof();
}

bool rowWindowHasCurrentRow(const ui::DataControl *rows)
{
    return rows && rowWindowOnRow(rows->Recordset()) && vb::Val(rows->Tag()) != 0;
}

std::optional<double> rowWindowNumber(const ui::MaskEdBox *box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return readTypedNumber(text);
}

// The field must exist; the flag routines check that before they read or write.
double rowWindowField(const db::RecordsetPtr &rs, const QString &field)
{
    if (!rowWindowOnRow(rs))
        return 0;
    const QVariant v = rs->value(field);
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return 0;
    return v.toDouble();
}

void showRowFlags(const QList<RowFlagBinding> &flags, const db::RecordsetPtr &rs)
{
    for (const RowFlagBinding &f : flags) {
        if (f.field.isEmpty() || !rowWindowOnRow(rs) || rs->fields().indexOf(f.field) < 0)
            continue;
        // Without the blocker, showing a row would fire the tick's handlers as if the user had
        // clicked it.
        const QSignalBlocker quiet(f.box);
        // Any non-zero value shows as ticked, so -1 does too, though writeRowFlag writes 1.
        f.box->setChecked(rowWindowField(rs, f.field) != 0);
    }
}

void writeRowFlag(const RowFlagBinding &flag, const db::RecordsetPtr &rs)
{
    if (flag.field.isEmpty() || !rowWindowOnRow(rs) || rs->fields().indexOf(flag.field) < 0)
        return;
    AggRecAdo(11, rs, flag.field, flag.box->isChecked() ? 1 : 0);
}

bool leaveRowWindow(QDialog &window, QWidget *focusTarget, const ui::DataControl *rows)
{
    // Moving the focus makes the box hand over its text. This must come before the EditMode test,
    // or the last typed value would be missed.
    if (auto *b = qobject_cast<ui::MaskEdBox *>(QApplication::focusWidget()); b && window.isAncestorOf(b))
        focusTarget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const db::RecordsetPtr rs = rows->Recordset();
    if (rowWindowOnRow(rs) && rs->EditMode() != db::adEditNone) {
        short noLock = 0;
        if (BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
            return false;
    }
    window.hide();
    return true;
}

void RowWindow::closeEvent(QCloseEvent *event)
{
    // Always ignored, so Qt does not close the window itself and it can stay open when the row was
    // not written.
    event->ignore();
    leave();
}

void RowWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape must not reach QDialog, which would reject the dialog and hide it without writing the
    // row.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F2) {
        leave();
        return;
    }
    QDialog::keyPressEvent(event);
}
