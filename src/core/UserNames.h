#pragma once
// Names of the program's users (tbUtenti.NOMINATIVO). The users window stores a name with
// its apostrophes made typographic (SostApici); people type the plain apostrophe and any
// case. Two names are the same user when they match without regard to case and to the form
// of the apostrophe, so that "d'angelo" finds the stored "D’ANGELO", and the users window
// refuses a second user whose name differs only so.

#include <QString>

// The form in which two user names are compared: trimmed, apostrophes typographic,
// upper-cased.
QString comparableUserName(const QString &name);
// True when the two names are the same user.
bool sameUserName(const QString &a, const QString &b);

// The session's user from here on: `name` cut to 15 characters and blank-padded, and the
// service user's flag, which only the user named SERVICE has.
void setSessionUser(const QString &name);
