#pragma once
// The caller codes of the coded-table lookup and the registry keys they name. A window that
// wants the chosen row written into it passes its code (in the lookup's `vrf`); the lookup
// finds the window in `Finestre` under the key of that code when the user confirms. A code
// that begins with "*" names the key directly (the rest of the text); "00" names no window
// (the opener reads the row itself).

#include <QString>
#include <initializer_list>

class QWidget;

// The registry key of a caller code: the fixed table ("20" → "Trecento", "3004" →
// "Tremilaquatt" …), the text after "*" for the "*key" form; empty for "00" and for any
// code outside the table. Codes are compared as texts ("010" is not "10").
QString callerKeyOf(const QString &callerCode);

// The window registered under the key of the caller code. A code outside the table, or a
// key that no open window is registered under, throws ui::ControlError 5 naming the code.
QWidget *callerWindowOf(const QString &callerCode);

// The registry key of a caller code of the party search: its own fixed table, where a code
// is named as a number ("8" and "08" are code 8), as a text ("555" names "Cinque", while the
// number 555 is a destination of that window) or by its first three characters ("602…").
// A code that is not a number matches no number of the table. "*key" names the key itself;
// empty for a code outside the table.
QString partyCallerKeyOf(const QString &callerCode);

// The window registered under the party-search key of the caller code; thrown as
// callerWindowOf does when the code has no key or no window is open under it.
QWidget *partyCallerWindowOf(const QString &callerCode);

// The caller code as a number, when it is one: trimmed digits with an optional sign.
// Nothing for a text that is not a number ("ABC", "", "12A").
bool callerCodeNumber(const QString &callerCode, long &number);

// True when the caller code (as a number) is one of `codes`.
inline bool callerCodeIn(long code, std::initializer_list<long> codes)
{
    for (long c : codes)
        if (c == code)
            return true;
    return false;
}
