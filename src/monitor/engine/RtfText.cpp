/*
 * Extracts the readable text from a note stored as RTF; a text that is not RTF comes back
 * unchanged. rtfPlainText() walks the characters once, with `i` as the position that its branches
 * move forward, and isDestination() tells it which nested groups to skip whole.
 */
#include "monitor/engine/RtfText.h"

#include <QStringDecoder>

namespace bi
{

namespace
{

// Whether the group opening before `at` holds no text of the note.
bool isDestination(const QString &text, qsizetype at)
{
    // Matching is by prefix, so "\header" also covers "\headerl" and "\headerr".
    static const char *const words[] = {"\\*",         "\\fonttbl",   "\\colortbl",         "\\stylesheet",
                                        "\\info",      "\\pict",      "\\header",           "\\footer",
                                        "\\listtable", "\\generator", "\\listoverridetable"};
    for (const char *w : words)
        if (text.mid(at).startsWith(QLatin1String(w)))
            return true;
    return false;
}

} // namespace

QString rtfPlainText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1String("{\\rtf")))
        return text;
    QString out;
    QStringDecoder cp1252("windows-1252");
    int depth = 0;
    const qsizetype n = trimmed.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = trimmed[i];
        if (c == u'{') {
            ++depth;
            if (depth > 1 && isDestination(trimmed, i + 1)) {
                // skip the whole group: font and colour tables, pictures, document data
                int inner = 1;
                // A backslash takes the next character with it, so an escaped brace does not
                // count. The loop stops on the closing brace, which the outer loop then steps
                // over, hence the --depth below.
                while (inner > 0 && ++i < n) {
                    if (trimmed[i] == u'\\')
                        ++i;
                    else if (trimmed[i] == u'{')
                        ++inner;
                    else if (trimmed[i] == u'}')
                        --inner;
                }
                --depth;
            }
            continue;
        }
        if (c == u'}') {
            --depth;
            continue;
        }
        // Line breaks in the RTF source are mere layout; those of the note come from \par and
        // \line.
        if (c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (i + 1 >= n)
            break;
        const QChar next = trimmed[i + 1];
        if (next == u'\\' || next == u'{' || next == u'}') {
            out += next;
            ++i;
            continue;
        }
        // \'e8 is one Windows-1252 byte in hexadecimal, here "è"; `i` ends on its second digit.
        if (next == u'\'' && i + 3 < n) {
            const QByteArray byte = QByteArray::fromHex(trimmed.mid(i + 2, 2).toLatin1());
            out += cp1252.decode(byte);
            i += 3;
            continue;
        }
        // a control word: letters, an optional number, an optional space that belongs to it
        qsizetype j = i + 1;
        while (j < n && trimmed[j].isLetter())
            ++j;
        const QString word = trimmed.mid(i + 1, j - i - 1);
        if (j < n && (trimmed[j] == u'-' || trimmed[j].isDigit())) {
            ++j;
            while (j < n && trimmed[j].isDigit())
                ++j;
        }
        if (word.isEmpty()) {
            i = j; // a control symbol such as \~ or \-
            continue;
        }
        if (j < n && trimmed[j] == u' ')
            ++j;
        if (word == QLatin1String("par") || word == QLatin1String("line"))
            out += u'\n';
        else if (word == QLatin1String("tab"))
            out += u'\t';
        // One less because the loop adds it back: in "\par x" with `i` at 0, `j` ends at 5 and `i`
        // at 4, so "x" comes next.
        i = j - 1;
    }
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

} // namespace bi
