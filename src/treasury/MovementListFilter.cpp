/*
 * Builds the SELECT texts for a year's tbTesor table and, for the list filter, the values bound to
 * their placeholders. movementListStatement gathers conditions and values side by side, then joins
 * the conditions with AND, so each "?" must be added in the same order as its value. Both lists
 * sort through movementDateExpression, because the stored day-first texts would not sort as dates
 * by themselves.
 */
#include "treasury/MovementListFilter.h"

#include <QStringList>

namespace
{

// Holds no OR, so it can stand after WHERE or be joined to other conditions without parentheses.
const QString tickListCondition = QStringLiteral("RUN = 0 AND IMPFLUS = 0 AND IMPSALD = 1");

} // namespace

QString likeBeginsWith(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        // "!" is the escape character of the LIKE clause, so it has to be escaped too: "5%!"
        // becomes "5!%!!%". An empty text gives "%", which accepts every non-null name.
        if (c == u'!' || c == u'%' || c == u'_' || c == u'[')
            escaped += u'!';
        escaped += c;
    }
    return escaped + u'%';
}

QString movementDateExpression(const QString &column, int dateStyle)
{
    // Substring stops at the end of the text, so the length 4 serves both forms: "05032024" gives
    // 05/03/2024 and "050324" gives 05/03/24.
    return QStringLiteral("CONVERT(datetime, CONCAT(Substring(%1, 1, 2), '/', Substring(%1, 3, 2), '/', "
                          "Substring(%1, 5, 4)), %2)")
        .arg(column)
        .arg(dateStyle);
}

QString openingMovementList(const QString &fields, const QString &year, bool tickList, bool newestOnly, int dateStyle)
{
    const QString where = tickList ? QStringLiteral(" WHERE ") + tickListCondition : QString();
    const QString v = movementDateExpression(QStringLiteral("DataV"), dateStyle);
    // TOP keeps the first rows of the sort order, so the order must be descending here; ascending,
    // it would keep the 26 oldest.
    if (newestOnly)
        return QStringLiteral("SELECT TOP(26) ") + fields + QStringLiteral(" FROM tbTesor") + year + where +
               QStringLiteral(" ORDER BY ") + v + QStringLiteral(" DESC, Banca DESC, Causale DESC, Classif DESC");
    return QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM tbTesor") + year + where +
           QStringLiteral(" ORDER BY ") + v + QStringLiteral(", Banca, Causale, Classif");
}

MovementListStatement movementListStatement(const QString &fields, const MovementListFilter &filter, int dateStyle)
{
    static const char *const sortColumns[] = {"DATAV", "DATACONS", "DATAPRO", "DATA", "NUMERO_DOC"};
    // A number outside 0 to 4, such as the -1 of a combo box without a selection, sorts by value
    // date.
    const int entry = filter.sortEntry >= 0 && filter.sortEntry <= 4 ? filter.sortEntry : 0;
    const QString s = QString::fromLatin1(sortColumns[entry]);
    QStringList conditions;
    QVariantList params;
    // Due and settlement dates can be missing; sorting by one of them also drops the movements
    // that lack it.
    if (entry == 1 || entry == 2)
        conditions << u'(' + s + QStringLiteral(" IS NOT NULL And RTrim(") + s + QStringLiteral(") <> '')");
    const QString order = entry == 4
                              ? QStringLiteral("NUMERO_DOC")
                              : movementDateExpression(s, dateStyle) + QStringLiteral(", Banca, Causale, Classif");
    if (!filter.bank.isEmpty()) {
        QString bank = QStringLiteral("Banca LIKE ? ESCAPE '!'");
        // The pattern is bound before the account number, as the placeholders stand in the text.
        // An account without a bank name filters nothing.
        params << likeBeginsWith(filter.bank.left(30));
        if (!filter.account.trimmed().isEmpty()) {
            bank += QStringLiteral(" AND CC = ?");
            params << filter.account.trimmed();
        }
        conditions << bank;
    }
    if (filter.month > 1) {
        conditions << QStringLiteral("Month(") + movementDateExpression(QStringLiteral("DATAV"), dateStyle) +
                          QStringLiteral(") = ?");
        // The slider is one ahead of the calendar: position 4 binds 3, March.
        params << filter.month - 1;
    }
    if (filter.tickList) {
        if (filter.tickedHere.isEmpty()) {
            conditions << tickListCondition;
        } else {
            QStringList marks;
            for (int number : filter.tickedHere) {
                marks << QStringLiteral("?");
                params << number;
            }
            // The parentheses keep the OR from taking in the conditions after it. With 12 and 15
            // ticked the text reads "(RUN = 0 OR NUMERO_DOC IN (?, ?))", so both rows stay listed
            // after their RUN has changed.
            conditions << QStringLiteral("(RUN = 0 OR NUMERO_DOC IN (") + marks.join(QStringLiteral(", ")) +
                              QStringLiteral(")) AND IMPFLUS = 0 AND IMPSALD = 1");
        }
    }
    // When both flags are set, the actual movements win.
    if (filter.actualOnly)
        conditions << QStringLiteral("IMPSALD = 1");
    else if (filter.budgetOnly)
        conditions << QStringLiteral("IMPSALD = 0");
    const QString where =
        conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return {QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM tbTesor") + filter.year + where +
                QStringLiteral(" ORDER BY ") + order,
            params};
}
