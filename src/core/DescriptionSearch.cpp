/*
 * Cuts a typed description at its first two blanks into LIKE patterns, keeping the conditions in
 * `rest` and the values in `restValues` in step, one "?" for each value.
 */
#include "core/DescriptionSearch.h"

void SekkDescr(const QString &typed, const QString &field, QString &first, QString &rest, QVariantList &restValues)
{
    const QString t = typed.trimmed();
    first = u'%' + t;
    rest.clear();
    restValues.clear();
    const qsizetype i = t.indexOf(u' ');
    if (i >= 0)
        first = u'%' + t.left(i);
    first.replace(u'*', u'%');
    // Blank input leaves just the leading wildcard, so it is returned as an empty pattern.
    if (first == QLatin1String("%"))
        first.clear();
    if (i < 0)
        return;
    const QString condition = QStringLiteral(" AND ") + field + QStringLiteral(" LIKE ?");
    const qsizetype k = t.indexOf(u' ', i + 1);
    if (k < 0) {
        rest = condition;
        restValues << u'%' + t.mid(i) + u'%'; // the second word must follow a blank
    } else {
        // "VITE M8 INOX" gives first "%VITE" and the values "%M8%" and "%INOX%".
        rest = condition + condition;
        restValues << u'%' + t.mid(i + 1, k - i - 1) + u'%' << u'%' + t.mid(k + 1) + u'%';
    }
    for (QVariant &v : restValues)
        v = v.toString().replace(u'*', u'%');
}
