/*
 * Supplies the data and the typing helpers for the control tests; keys are delivered
 * synchronously, so a test can check the result on its next line.
 */
#pragma once
// A small detached recordset of articles for the data-control tests.

#include "platform/db/Recordset.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <ostream>

namespace uitest
{

// Tests rely on these values: IMPORTO > 1 keeps A1 and C3 but drops B2, and DATA is text, so its
// leading zero survives.
inline db::RecordsetPtr articles()
{
    using db::ColumnInfo;
    return db::Recordset::fromRows(
        {ColumnInfo{QStringLiteral("CODICE"), db::adVarWChar, 10},
         ColumnInfo{QStringLiteral("DESCR"), db::adVarWChar, 30}, ColumnInfo{QStringLiteral("IMPORTO"), db::adDouble},
         ColumnInfo{QStringLiteral("ATTIVO"), db::adBoolean}, ColumnInfo{QStringLiteral("DATA"), db::adVarWChar, 8}},
        {{QStringLiteral("A1"), QStringLiteral("Vite"), 1234.5, true, QStringLiteral("010125")},
         {QStringLiteral("B2"), QStringLiteral("Dado"), 0.5, false, QStringLiteral("150225")},
         {QStringLiteral("C3"), QStringLiteral("Bullone"), 10.0, true, QStringLiteral("311224")}});
}

// Sends a typed character (or a key without text) to a widget.
inline void typeKey(QWidget *widget, int key, const QString &text = QString(),
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The widget must still exist after the press, because the release goes to it too.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Qt's letter keys use the upper-case code, so "y" is sent as key 'Y' with the text "y".
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        typeKey(widget, c.toUpper().unicode(), QString(c));
}

} // namespace uitest

