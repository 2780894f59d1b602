#pragma once
// What a user does on a control, sent as the events the control gets: a text typed into a
// masked box and the box left (its focus-in and focus-out routines run), a box clicked into
// and typed over, a grid's cell typed into, and Escape.

#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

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

inline void pressKey(QWidget &w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
}

inline void pressEscape(QWidget &w)
{
    pressKey(w, Qt::Key_Escape);
}

// The keys of a text, one key press each, as typed on the keyboard into the widget that has
// them (a box, a grid's cell editor).
inline void typeKeys(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

// A box entered, what it shows selected and typed over key by key, and the box left with Tab
// (its focus-in, validation and focus-out routines run).
inline void keyInAndLeave(ui::MaskEdBox *box, const QString &text)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &in);
    box->selectAll();
    typeKeys(box, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

// The cell of `grid` at `row` and `column` clicked into, what it shows typed over key by key,
// and Enter.
inline void typeIntoCell(ui::DataGrid *grid, int row, int column, const QString &text)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "no editor in column " << column;
    editor->selectAll();
    typeKeys(editor, text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &enter);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
