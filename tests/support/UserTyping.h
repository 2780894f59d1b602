#pragma once
// What a user does on a control, sent as the events the control gets: a text typed into a
// masked box and the box left (its focus-in and focus-out routines run), a box clicked into
// and typed over, and Escape.

#include "platform/widgets/MaskEdBox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

inline void typeAndLeave(ui::MaskEdBox *box, const QString &text)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &in);
    box->setText(text);
    box->setDataChanged(true);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

// A masked box clicked into (its focus-in routine runs, then the click lands near its right
// end) and the keys of `text` typed, without leaving it.
inline void clickAndTypeKeys(ui::MaskEdBox *box, const QString &text)
{
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(box, &in);
    const QPointF at(box->width() - 4, box->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(box, &release);
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &key);
    }
}

// The same, and the box left.
inline void clickAndType(ui::MaskEdBox *box, const QString &text)
{
    clickAndTypeKeys(box, text);
    box->setDataChanged(true);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

inline void pressEscape(QWidget &w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
}
