#pragma once
// What a user does on a control, sent as the events the control gets: a text typed into a
// masked box and the box left (its focus-in and focus-out routines run), and Escape.

#include "platform/widgets/MaskEdBox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

inline void typeAndLeave(ui::MaskEdBox *box, const QString &text)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &in);
    box->setText(text);
    box->setDataChanged(true);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

inline void pressEscape(QWidget &w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
}
