#pragma once
// The rows of a result as texts, one a row in the result's order, its cells joined by '|' and
// a Null written "<null>": what a test compares when the rows of a table must stay as they were.

#include "platform/db/Session.h"

#include <QStringList>

inline QStringList rowTexts(const db::QueryResult &r)
{
    QStringList rows;
    const qsizetype width = r.columns.size();
    for (int i = 0; i < r.rowCount; ++i) {
        QStringList cells;
        for (qsizetype c = 0; c < width; ++c) {
            const QVariant v = r.cells[i * width + c];
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << cells.join(u'|');
    }
    return rows;
}
