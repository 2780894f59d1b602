#pragma once
// The BI window's list and parameter rules, apart from the window: which parameter fields a
// row's flags offer, and the statement of the list search.

#include "monitor/engine/BiExtraction.h"

#include <QStringList>
#include <QVariantList>

namespace bi
{

// The parameter controls a row's flags enable, by name ("Combo4", "MaskEdBox2", …), in the
// order of the flags. Combo8 is listed when PAR_TR is 0 or more.
QStringList enabledParameterControls(const BiRow &row);

// The list search (VerSql): with a search text, `field` (BI or NOTE) LIKE the trimmed text
// followed by anything, ordered by that field; otherwise ordered by ORD, SQZ. With an entry of
// the list "Sw" chosen (position n, -1 none) the condition gains SW = n, or (SW = 1 OR SW = 2)
// for n = 1. The text is bound, never written into the statement.
struct BiListQuery {
    QString condition; // without " WHERE "; empty for none
    QString order;
    QVariantList params;
    QString statement() const;
};
BiListQuery biListQuery(const QString &field, const QString &text, int swPosition);

// The "Sw" condition alone (the list's selection change).
QString swCondition(int swPosition);

// A grid edit of the list (column numbers from 0): NOTE (2) cut to 50 characters, ORD (4) to
// 10, an empty MAXREC (5) becomes 0; other columns unchanged.
QVariant biGridValue(int column, const QVariant &value);

} // namespace bi
