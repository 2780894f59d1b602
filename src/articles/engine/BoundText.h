#pragma once
// A piece of a statement with its "?" placeholders and the values bound to them, in order:
// how the article searches hand a condition or a whole statement to their callers, so that
// no typed text is ever written into a statement's text.

#include <QString>
#include <QVariantList>

struct BoundText {
    QString text;
    QVariantList values;

    bool isEmpty() const { return text.isEmpty(); }
    // Adds a term, joined to the terms before it with " AND ".
    void addTerm(const QString &term, const QVariantList &bound = {})
    {
        if (!text.isEmpty())
            text += QStringLiteral(" AND ");
        text += term;
        values += bound;
    }
};
