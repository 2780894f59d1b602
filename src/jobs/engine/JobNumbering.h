#pragma once
// The number of a new job or quote: NUMERO follows the newest header of the year table (by
// NUMERO_DOC, then NUMEROBIS), or the newest one of the default suffix when the company sets
// one; NUMEROBIS is the default suffix, or the suffix of the header found. The header is
// numbered and written in one transaction: a number another workstation took meanwhile (the
// unique index on NUMERO and NUMEROBIS, or its row still held) is refused, and the next
// number is tried.

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace db
{
class Connection;
}

struct JobNumber {
    qlonglong numero = 1;
    QString numeroBis;
};

// The number the rule gives in `table`; `withSuffix` takes the suffix of the header found
// when `defaultSuffix` is empty (the list had rows).
JobNumber nextJobNumber(db::Connection &connection, const QString &table, const QString &defaultSuffix,
                        bool withSuffix);

struct NewJob {
    qlonglong numeroDoc = 0;
    JobNumber number;
};

// Appends a header to `table` with `values` (column and value), numbered by nextJobNumber.
// Runs its own transaction on `connection`, which must have none.
NewJob appendNumberedJob(db::Connection &connection, const QString &table, const QString &defaultSuffix,
                         bool withSuffix, const QVariantMap &values);
