#pragma once
// The old runtime's text functions as the system's routines use them. Positions are
// 1-based. Unlike the runtime, `Left`, `Right`, `Mid` and `Space` do not fail on an
// out-of-range position or length: they give what lies within the text (or nothing).
// `Trim`, `LTrim` and `RTrim` remove blanks (character 32) only. Character codes are those
// of the Western code page 1252 the texts were typed in (146 is the typographic apostrophe).

#include <QChar>
#include <QString>

namespace vb
{

// A digit 0-9 of the ASCII range (the stored texts' digits; no other script's digits).
inline bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

enum CompareMethod { vbBinaryCompare = 0, vbTextCompare = 1 };

inline int Len(const QString &s)
{
    return int(s.size());
}

// The first n characters (all when n exceeds the length, none when n < 1).
QString Left(const QString &s, int n);
// The last n characters.
QString Right(const QString &s, int n);
// From position start (counted from 1; below 1 counts as 1), length characters or, with
// length -1, the rest. A start beyond the end gives an empty text.
QString Mid(const QString &s, int start, int length = -1);

QString Trim(const QString &s);
QString LTrim(const QString &s);
QString RTrim(const QString &s);
QString UCase(const QString &s);
QString LCase(const QString &s);

// n blanks.
QString Space(int n);
// The character repeated n times (`String$`); a text gives its first character, a number
// the character of that code.
QString String(int n, QChar c);
QString String(int n, const QString &c);
QString String(int n, int code);

// Position of the first occurrence of find in s at or after start, 0 when none. An empty
// find gives start (when start lies within s); an empty s gives 0.
int InStr(int start, const QString &s, const QString &find, CompareMethod compare = vbBinaryCompare);
inline int InStr(const QString &s, const QString &find, CompareMethod compare = vbBinaryCompare)
{
    return InStr(1, s, find, compare);
}
// Position of the last occurrence of find lying wholly within the first start characters
// (start -1: the whole text), 0 when none.
int InStrRev(const QString &s, const QString &find, int start = -1, CompareMethod compare = vbBinaryCompare);

// Every occurrence of find replaced, left to right; as in the runtime, the result begins at
// position start, and count (-1: all) limits the replacements. An empty find changes nothing.
QString Replace(const QString &s, const QString &find, const QString &replacement, int start = 1, int count = -1,
                CompareMethod compare = vbBinaryCompare);

// Code (0 to 255) of the text's first character in code page 1252; a character outside it
// gives 63 ("?"). An empty text throws VbError invalid call (5).
int Asc(const QString &s);
int Asc(QChar c);
// The character of a code page 1252 code (0 to 255); any other code throws VbError 5.
QChar Chr(int code);

} // namespace vb
