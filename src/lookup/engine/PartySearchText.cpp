/*
 * Builds name searches in which the straight and the typographic apostrophe count as the same
 * character.
 */
#include "lookup/engine/PartySearchText.h"

namespace
{

constexpr char16_t straight = u'\'';
constexpr char16_t typographic = u'\u2019';

QString withApostrophe(QString text, char16_t apostrophe)
{
    text.replace(QChar(straight), QChar(apostrophe));
    text.replace(QChar(typographic), QChar(apostrophe));
    return text;
}

} // namespace

PartyNameCondition beginsWithCondition(const QString &column, const QString &text)
{
    const QString like = column + QStringLiteral(" LIKE ? ESCAPE '!'");
    // Escaping comes before the wildcard is appended, so the final "%" keeps its meaning.
    const QString pattern = escapedLikeText(text) + u'%';
    if (!text.contains(QChar(straight)) && !text.contains(QChar(typographic)))
        return {like, {pattern}};
    // Two placeholders need two values: "D'A" binds "D'A%" and "D’A%".
    return {u'(' + like + QStringLiteral(" OR ") + like + u')',
            {withApostrophe(pattern, straight), withApostrophe(pattern, typographic)}};
}

bool containsIgnoringApostrophes(const QString &value, const QString &text)
{
    return withApostrophe(value, straight).contains(withApostrophe(text, straight), Qt::CaseInsensitive);
}
