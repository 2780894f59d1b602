/*
 * Puts the catalogue's texts into a report definition. definitionInLanguage goes through the
 * definition once from left to right, copies what lies between references unchanged and replaces
 * each reference with a quoted text or a joined formula. Inserted texts are not searched for
 * further references. An error throws, so the caller never receives a half-replaced definition.
 */
#include "platform/reportdefs/DefinitionLanguage.h"

#include "platform/reportdefs/ReportError.h"

#include <QRegularExpression>

namespace report
{

namespace
{

// A text in the quotes of report definitions: apostrophes, or double quotes for a text that
// holds an apostrophe.
QString quotedText(const QString &text, int number)
{
    if (!text.contains(u'\''))
        return u'\'' + text + u'\'';
    if (!text.contains(u'"'))
        return u'"' + text + u'"';
    throw ReportError(QStringLiteral("Message %1 holds both kinds of quotes and cannot stand in a report").arg(number));
}

} // namespace

QString definitionInLanguage(const QString &definition, const CatalogueText &text)
{
    // Group 1 is the message number, group 2 all the arguments with their bars. An argument needs
    // at least one character and cannot hold "]" or "|"; a reference that breaks this does not
    // match and stays in the text as written.
    static const QRegularExpression reference(QStringLiteral("\\[\\[(\\d+)((?:\\|[^\\]|]+)*)\\]\\]"));
    QString out;
    qsizetype from = 0;
    auto it = reference.globalMatch(definition);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += definition.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const int number = m.captured(1).toInt();
        const QString message = text(number);
        // Null means the message is missing; one that is there but empty passes.
        if (message.isNull())
            throw ReportError(QStringLiteral("The catalogue has no message %1 for the report").arg(number));
        // Group 2 begins with a bar, and without mid(1) the split would give an empty first
        // argument.
        const QStringList arguments = m.captured(2).isEmpty() ? QStringList() : m.captured(2).mid(1).split(u'|');
        if (arguments.isEmpty()) {
            out += quotedText(message, number);
            continue;
        }
        // 'text' & argument & 'text' …, in the order the message places %1, %2 …
        static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
        QStringList parts;
        qsizetype at = 0;
        auto p = placeholder.globalMatch(message);
        while (p.hasNext()) {
            const QRegularExpressionMatch slot = p.next();
            const QString before = message.mid(at, slot.capturedStart() - at);
            // No empty text is joined in when a placeholder opens the message or follows another
            // directly.
            if (!before.isEmpty())
                parts << quotedText(before, number);
            // A single digit is read: %10 is argument 1 followed by the text "0", and %0 is
            // refused.
            const int k = slot.captured(1).toInt();
            if (k < 1 || k > arguments.size())
                throw ReportError(QStringLiteral("Message %1 names formula %2 and the report gives it %3")
                                      .arg(number)
                                      .arg(k)
                                      .arg(arguments.size()));
            // Arguments go in unquoted, as formulas: "%2 / %1" with A and B gives B & ' / ' & A.
            parts << arguments[k - 1].trimmed();
            at = slot.capturedEnd();
        }
        if (at < message.size())
            parts << quotedText(message.mid(at), number);
        out += parts.join(QStringLiteral(" & "));
    }
    out += definition.mid(from);
    return out;
}

} // namespace report
