#pragma once
// The picker's search of an article code followed by a variant code (search mode FindA 4):
// the typed text is tried as the beginning of an article code, and shortened one character
// at a time until an article is found; what is left after that article's code is the code of
// one of its first variants (tbVarianti). Typed texts are bound, never written into a
// statement.

#include <QString>
#include <QVariant>

struct VariantSearchResult {
    // 0: found (or nothing left to search); 191: the variant is missing; 224: no article.
    int message = 0;
    // The list to show: by the beginning of the code (`codePrefix`, when the whole text
    // found articles), or the one article `article`; neither: the list stays.
    QString codePrefix;
    QVariant article;
    // The variant found (its tbVarianti NUMERO and CODICE), null when none.
    QVariant variantCode;
};

// Searches on ARTICOLI (`connectionString`) in warehouse `suffix`'s list. `lastFound` is the
// article of the last search that found one (0 when none): it is used when the text finds no
// article and updated when it does.
VariantSearchResult searchArticleVariant(const QString &connectionString, const QString &suffix, const QString &typed,
                                         QVariant &lastFound);
