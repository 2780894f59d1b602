#pragma once
// How a text typed into a party search box is compared with the stored names: begins-with
// conditions with the typed text bound and its LIKE wildcards escaped, and apostrophes
// that match either form (' and ’), since names are stored with both.

#include "core/TextRoutines.h"

#include <QString>
#include <QVariantList>

struct PartyNameCondition {
    QString condition;   // "COLUMN LIKE ? ESCAPE '!'" or, with an apostrophe, the two forms OR'ed
    QVariantList values; // the bound patterns
};

// The condition "column begins with text": the text's "%", "_" and "!" are escaped, so they
// match themselves; a text with an apostrophe matches names written with either apostrophe.
PartyNameCondition beginsWithCondition(const QString &column, const QString &text);

// True when `value` contains `text`, regardless of case and of the apostrophe form.
bool containsIgnoringApostrophes(const QString &value, const QString &text);
