/*
 * Provides the runtime's text functions on top of QString. Positions given and returned count from
 * 1, with 0 for "not found", so each function shifts by one around the Qt calls. Asc and Chr
 * translate between characters and code page 1252 through one shared table.
 */
#include "platform/vb/Strings.h"

#include "platform/vb/VbError.h"

namespace vb
{

namespace
{

// Code page 1252, codes 128 to 159 (the rest of 0 to 255 is Latin-1). Unassigned codes keep
// the control character of the same number, as the system's conversion did.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

Qt::CaseSensitivity sensitivity(CompareMethod compare)
{
    return compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

} // namespace

QString Left(const QString &s, int n)
{
    // The guard is needed because QString::left returns the entire text for a negative count.
    return n <= 0 ? QString() : s.left(n);
}

QString Right(const QString &s, int n)
{
    return n <= 0 ? QString() : s.right(n);
}

QString Mid(const QString &s, int start, int length)
{
    if (start < 1)
        start = 1;
    if (start > s.size())
        return QString();
    // A length of -1 means up to the end; other negative lengths give an empty text. A length past
    // the end is cut: Mid("abcd", 3, 9) is "cd".
    if (length < 0)
        return length == -1 ? s.mid(start - 1) : QString();
    return s.mid(start - 1, length);
}

QString LTrim(const QString &s)
{
    qsizetype i = 0;
    // Only the plain blank is removed; tabs, line feeds and no-break spaces stay, which
    // QString::trimmed would strip.
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return s.mid(i);
}

QString RTrim(const QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1) == u' ')
        --e;
    return s.left(e);
}

QString Trim(const QString &s)
{
    return LTrim(RTrim(s));
}

QString UCase(const QString &s)
{
    return s.toUpper();
}

QString LCase(const QString &s)
{
    return s.toLower();
}

QString Space(int n)
{
    return n <= 0 ? QString() : QString(n, u' ');
}

QString String(int n, QChar c)
{
    return n <= 0 ? QString() : QString(n, c);
}

QString String(int n, const QString &c)
{
    if (c.isEmpty())
        throw VbError(errInvalidCall, QStringLiteral("Invalid procedure call or argument"));
    return String(n, c.at(0));
}

QString String(int n, int code)
{
    // Chr runs first, so a code outside 0 to 255 throws even when n is 0.
    return String(n, Chr(code));
}

int InStr(int start, const QString &s, const QString &find, CompareMethod compare)
{
    if (start < 1)
        start = 1;
    // Tested before the empty search text, so searching an empty text gives 0 whatever is sought.
    if (s.isEmpty() || start > s.size())
        return 0;
    if (find.isEmpty())
        return start;
    const qsizetype i = s.indexOf(find, start - 1, sensitivity(compare));
    return i < 0 ? 0 : int(i) + 1;
}

int InStrRev(const QString &s, const QString &find, int start, CompareMethod compare)
{
    if (start == -1)
        start = int(s.size());
    if (s.isEmpty() || start < 1 || start > s.size())
        return 0;
    if (find.isEmpty())
        return start;
    // A match must end at or before start. For "abc" in "abcabc", start 6 allows index 3 and
    // returns 4; start 5 allows index 2 at most and returns 1.
    const qsizetype from = start - find.size(); // last 0-based index where a match may begin
    if (from < 0)
        return 0;
    const qsizetype i = s.lastIndexOf(find, from, sensitivity(compare));
    return i < 0 ? 0 : int(i) + 1;
}

QString Replace(const QString &s, const QString &find, const QString &replacement, int start, int count,
                CompareMethod compare)
{
    // The result begins at start, and what stands before it is dropped: Replace("abcabc", "a",
    // "x", 4) is "xbc".
    const QString from = Mid(s, start);
    if (find.isEmpty() || count == 0)
        return from;
    QString out;
    qsizetype pos = 0;
    int done = 0;
    // A negative count replaces every match. The search goes on behind each match in the source,
    // never in the replacement, so replacing "a" with "aa" ends.
    while (count < 0 || done < count) {
        const qsizetype i = from.indexOf(find, pos, sensitivity(compare));
        if (i < 0)
            break;
        out += QStringView(from).mid(pos, i - pos);
        out += replacement;
        pos = i + find.size();
        ++done;
    }
    out += QStringView(from).mid(pos);
    return out;
}

int Asc(QChar c)
{
    const char16_t u = c.unicode();
    // These codes equal their Unicode values; the others are looked up in the table, where the
    // euro sign gives 128. A character outside the code page gives the code of "?".
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (cp1252High[i] == u)
            return 0x80 + i;
    }
    return '?';
}

int Asc(const QString &s)
{
    if (s.isEmpty())
        throw VbError(errInvalidCall, QStringLiteral("Invalid procedure call or argument"));
    return Asc(s.at(0));
}

QChar Chr(int code)
{
    if (code < 0 || code > 255)
        throw VbError(errInvalidCall, QStringLiteral("Invalid procedure call or argument"));
    // The table is read by code here and searched by character in Asc, so Asc(Chr(n)) returns n
    // for 0 to 255.
    if (code >= 0x80 && code < 0xA0)
        return QChar(cp1252High[code - 0x80]);
    return QChar(char16_t(code));
}

} // namespace vb
