/*
 * Sends key presses from the named controls and from the window itself through one decision,
 * previewKey, and leaves a key it does not take to Qt's normal handling.
 */
#include "lookup/KeyPreviewDialog.h"

#include <QEvent>
#include <QKeyEvent>

void KeyPreviewDialog::previewKeysOf(std::initializer_list<QWidget *> controls)
{
    for (QWidget *control : controls)
        control->installEventFilter(this);
}

bool KeyPreviewDialog::enterKey(QWidget *)
{
    return false;
}

bool KeyPreviewDialog::previewKey(int key, QObject *from)
{
    if (key == Qt::Key_F2) {
        confirmByKey();
        return true;
    }
    if (key == Qt::Key_Escape) {
        leaveByKey();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return enterKey(qobject_cast<QWidget *>(from));
    return false;
}

bool KeyPreviewDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && previewKey(static_cast<QKeyEvent *>(event)->key(), watched))
        return true;
    return QDialog::eventFilter(watched, event);
}

void KeyPreviewDialog::keyPressEvent(QKeyEvent *event)
{
    if (!previewKey(event->key(), this))
        QDialog::keyPressEvent(event);
}

void KeyPreviewDialog::reject()
{
    // QDialog::reject is not called here, so the window stays open unless leaveByKey closes or
    // hides it.
    leaveByKey();
}
