#pragma once
// The caller codes of the coded-table lookup and the registry keys they name. A window that
// wants the chosen row written into it passes its code (in the lookup's `vrf`); the lookup
// finds the window in `Finestre` under the key of that code when the user confirms. A code
// that begins with "*" names the key directly (the rest of the text); "00" names no window
// (the opener reads the row itself).

#include <QString>

class QWidget;

// The registry key of a caller code: the fixed table ("20" → "Trecento", "3004" →
// "Tremilaquatt" …), the text after "*" for the "*key" form; empty for "00" and for any
// code outside the table. Codes are compared as texts ("010" is not "10").
QString callerKeyOf(const QString &callerCode);

// The window registered under the key of the caller code. A code outside the table, or a
// key that no open window is registered under, throws ui::ControlError 5 naming the code.
QWidget *callerWindowOf(const QString &callerCode);
