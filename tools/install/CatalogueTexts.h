#pragma once
// The message catalogue's texts by number, Italian and English, as data/messages.tsv gives
// them (number, Italian text, English text, tab separated, after a heading line).

#include <QHash>
#include <QString>

struct CatalogueTexts {
    QHash<int, QString> italian, english;
};

// Empty when the file cannot be read.
CatalogueTexts readCatalogueTexts(const QString &messagesFile);
