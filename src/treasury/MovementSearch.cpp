/*
 * Turns the window's settings and the search dialog's answers into one SELECT on the year's
 * tbTesor table. The window's tick list and month come first, then the dialog's conditions if it
 * was confirmed; texts and bound values grow in step, because the placeholders are matched by
 * position. The sort order is built here for the first two entries and borrowed from
 * movementListStatement for the others.
 */
#include "treasury/MovementSearch.h"

#include <QStringList>

MovementListStatement movementSearchStatement(const QString &fields, const MovementSearch &search, int dateStyle)
{
    QStringList conditions;
    QVariantList params;
    if (search.tickList)
        // a confirmed search says itself which tick-off state it lists ("Controllo"), so that
        // a movement ticked by mistake can be found and unticked
        conditions << (search.confirmed ? QStringLiteral("IMPFLUS = 0 AND IMPSALD = 1")
                                        : QStringLiteral("RUN = 0 AND IMPFLUS = 0 AND IMPSALD = 1"));
    // The month holds for a confirmed search too and narrows its date range: March on the slider
    // with a range from January to June lists March.
    if (search.month > 1) {
        conditions << QStringLiteral("Month(") + movementDateExpression(QStringLiteral("DATAV"), dateStyle) +
                          QStringLiteral(") = ?");
        params << search.month - 1;
    }
    if (search.confirmed) {
        // The start date switches the range on: an end date alone is ignored, and a start date
        // alone searches that single day. BETWEEN includes both ends.
        if (search.from) {
            const QString f = search.dueDate ? QStringLiteral("DATACONS") : QStringLiteral("DATAV");
            conditions << f + QStringLiteral(" IS NOT NULL AND ") + movementDateExpression(f, dateStyle) +
                              QStringLiteral(" BETWEEN ? AND ?");
            params << *search.from << search.to.value_or(*search.from);
        }
        if (search.extendable != 0)
            conditions << (search.extendable == 1 ? QStringLiteral("NPP = 1") : QStringLiteral("NPP = 0"));
        if (search.movementType != 0)
            conditions << (search.movementType == 1 ? QStringLiteral("IMPSALD = 1") : QStringLiteral("IMPSALD = 0"));
        if (search.operation != 0)
            conditions << (search.operation == 1 ? QStringLiteral("DAREAVERE = 'E'")
                                                 : QStringLiteral("DAREAVERE = 'U'"));
        // The account number, when known, replaces the name, which is then not compared. An
        // account without a resource name is ignored.
        if (!search.resource.isEmpty()) {
            if (!search.account.trimmed().isEmpty()) {
                conditions << QStringLiteral("CC = ?");
                params << search.account.trimmed();
            } else {
                conditions << QStringLiteral("BANCA = ?");
                // BANCA stores at most the first 30 characters of a name, so a longer one must be
                // cut before the test for equality.
                params << search.resource.left(30);
            }
        }
        if (!search.causal.trimmed().isEmpty()) {
            conditions << QStringLiteral("CAUSALE = ?");
            params << search.causal.trimmed();
        }
        if (!search.classification.isEmpty()) {
            conditions << QStringLiteral("CLASSIF = ?");
            params << search.classification.left(30);
        }
        if (!search.subject.trimmed().isEmpty()) {
            // The subject brings its own direction, 'U' for a supplier and 'E' otherwise. Together
            // with the opposite operation, for example supplier and "Entrate", no movement can
            // match.
            conditions << QStringLiteral("DAREAVERE = ? AND NOMIN_CF = ?");
            params << (search.supplier ? QStringLiteral("U") : QStringLiteral("E")) << search.subject.trimmed();
        }
        if (search.amount) {
            // An amount may stand in either column, hence the same value bound twice and the
            // parentheses around the OR.
            conditions << QStringLiteral("(ENTRATA = ? OR USCITA = ?)");
            params << *search.amount << *search.amount;
        }
        // Added to every confirmed search, so the condition list is never empty after one.
        conditions << (search.ticked ? QStringLiteral("RUN = 1") : QStringLiteral("RUN = 0"));
    }
    // The actual and budget flags count only when nothing else restricts the list; a month or the
    // tick list already sets them aside.
    if (conditions.isEmpty()) {
        if (search.actualOnly)
            conditions << QStringLiteral("IMPSALD = 1");
        else if (search.budgetOnly)
            conditions << QStringLiteral("IMPSALD = 0");
    }
    QString order;
    if (search.sortEntry <= 1) {
        // the sort list's first two entries: value date and due date ("per Scadenza")
        order = movementDateExpression(search.sortEntry == 1 ? QStringLiteral("DATACONS") : QStringLiteral("DATAV"),
                                       dateStyle);
    } else {
        // Builds a throwaway statement with default settings just to reuse its sort order, so the
        // two lists cannot drift apart. Its conditions are dropped, among them the one that leaves
        // out blank settlement dates.
        MovementListFilter filter;
        filter.sortEntry = search.sortEntry;
        const QString listed = movementListStatement(fields, filter, dateStyle).text;
        // 10 is the length of " ORDER BY ". The first occurrence is taken, so the column list must
        // not contain that text.
        order = listed.mid(listed.indexOf(QLatin1String(" ORDER BY ")) + 10);
    }
    const QString where =
        conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return {QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM tbTesor") + search.year + where +
                QStringLiteral(" ORDER BY ") + order,
            params};
}
