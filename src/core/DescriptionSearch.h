#pragma once
// The search by description: a typed text split into the patterns of its words.

#include <QString>
#include <QVariantList>

// Splits a typed description into word patterns: `first` is the pattern of the first word
// ("%ROSSO"; the caller binds first + "%" to `field LIKE ?`), `rest` the further conditions
// (" AND field LIKE ?" …) with their patterns in `restValues` ("%VITE%", "%M8%"); from the
// third word on the rest of the text is one pattern. "*" is a wildcard.
void SekkDescr(const QString &text, const QString &field, QString &first, QString &rest, QVariantList &restValues);
