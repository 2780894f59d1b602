/*
 * Replaces the Italian titles in custom print formulas with the English ones. For each listed
 * message it builds both formulas and searches for the Italian one as a whole value, so a formula
 * with anything else in it isn't matched. Each update adds a line to the returned list.
 */
#include "install/DemoCustomPrints.h"

#include "platform/db/ResultCell.h"
#include "platform/db/Session.h"

namespace
{

// A text as the report formulas write it: in apostrophes, or in double quotes when it holds one.
QString formulaText(const QString &text)
{
    return text.contains(u'\'') ? u'"' + text + u'"' : u'\'' + text + u'\'';
}

} // namespace

QStringList translateDemoCustomPrintTitles(db::Session &ximpostaz, const CatalogueTexts &texts)
{
    QStringList changes;
    for (int number : demoCustomPrintTitleMessages) {
        const QString italian = texts.italian.value(number);
        // A message lacking either text is skipped, as it would otherwise search for or write an
        // empty title.
        const QString english = texts.english.value(number);
        if (italian.isEmpty() || english.isEmpty())
            continue;
        const QString shipped = QStringLiteral("Titolo+") + formulaText(italian);
        const QString translated = QStringLiteral("Titolo+") + formulaText(english);
        const db::QueryResult rows = ximpostaz.execute(
            QStringLiteral("SELECT NUMERO, SQZ FROM tbStampp WHERE TIPO = 'F' AND VALORE = ?"), {shipped});
        for (int r = 0; r < rows.rowCount; ++r) {
            // Repeating the old value in the condition keeps a row that was changed since the
            // SELECT.
            ximpostaz.execute(QStringLiteral("UPDATE tbStampp SET VALORE = ? WHERE SQZ = ? AND VALORE = ?"),
                              {translated, db::cell(rows, r, 1), shipped});
            // One arg call with all three texts keeps a percent sign in a title from being taken
            // as a place marker.
            changes << QStringLiteral("Custom print %1: title \"%2\" written in English: \"%3\"")
                           .arg(db::cell(rows, r, 0).toString(), italian, english);
        }
    }
    return changes;
}
