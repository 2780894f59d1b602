/*
 * Builds the title with one space between letters and three between words, so that the words stay
 * apart.
 */
#include "core/CurrencyAxisTitle.h"

#include "core/GlobalCurrency.h"

#include <QStringList>

QString currencyAxisTitle()
{
    // Single spaces only, so the split yields no empty words.
    const QString description = GCurrency().ValutaDes.simplified();
    QStringList words;
    for (const QString &word : (description.isEmpty() ? QStringLiteral("EURO") : description).split(u' ')) {
        QStringList letters;
        for (qsizetype i = 0; i < word.size(); ++i)
            letters << (i == 0 ? word.at(i).toUpper() : word.at(i).toLower());
        words << letters.join(u' ');
    }
    return words.join(QStringLiteral("   "));
}
