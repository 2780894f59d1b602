#pragma once
// Passwords of the program's users (tbUtenti.PASSWORD). A password counts as its trimmed,
// upper-cased text, at most 15 characters, so that "secret " and "SECRET" are the same
// password; the column keeps only a salted, slow hash of that text, never the text.

#include <QString>

// The text a typed password stands for: trimmed, upper-cased, cut to 15 characters.
QString normalizedUserPassword(const QString &typed);
// The hash stored for a typed password; an empty text when hashing failed.
QString hashUserPassword(const QString &typed);
// True when the typed password matches the stored hash (compared in constant time). A
// stored value that is empty or not a hash of ours never matches.
bool verifyUserPassword(const QString &stored, const QString &typed);
// A new random password of `length` letters and digits (ambiguous ones left out).
QString randomUserPassword(int length = 12);
