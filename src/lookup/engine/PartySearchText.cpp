#include "lookup/engine/PartySearchText.h"

namespace
{

constexpr char16_t straight = u'\'';
constexpr char16_t typographic = u'\u2019';

QString escapedText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'!')
            out += u'!';
        out += c;
    }
    return out;
}

QString withApostrophe(QString text, char16_t apostrophe)
{
    text.replace(QChar(straight), QChar(apostrophe));
    text.replace(QChar(typographic), QChar(apostrophe));
    return text;
}

} // namespace

QString escapedLikeText(const QString &text)
{
    return escapedText(text);
}

PartyNameCondition beginsWithCondition(const QString &column, const QString &text)
{
    const QString like = column + QStringLiteral(" LIKE ? ESCAPE '!'");
    const QString pattern = escapedText(text) + u'%';
    if (!text.contains(QChar(straight)) && !text.contains(QChar(typographic)))
        return {like, {pattern}};
    return {u'(' + like + QStringLiteral(" OR ") + like + u')',
            {withApostrophe(pattern, straight), withApostrophe(pattern, typographic)}};
}

bool containsIgnoringApostrophes(const QString &value, const QString &text)
{
    return withApostrophe(value, straight).contains(withApostrophe(text, straight), Qt::CaseInsensitive);
}
