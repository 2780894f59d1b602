#pragma once
// The bookkeeping of a fulfilment's source rows, written back as one statement per set of rows:
// each row's new values are queued, and the rows that change the same columns are written
// together by one UPDATE that picks each row's value by its key. A job of thousands of rows
// then costs a few dozen statements instead of one per row.

#include "platform/db/Connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

using ColumnValues = QList<std::pair<QString, QVariant>>;

class SourceRowWrites
{
public:
    // Writes into `table` (named as a statement names it) by the key column `key`, on
    // `connection` (in its transaction).
    SourceRowWrites(db::Connection &connection, QString table, QString key);

    // The table a one-table statement reads ("SELECT * FROM COMMESSE.dbo.tbComm26 WHERE …");
    // "" when the statement names none that way.
    static QString tableOf(const QString &statement);

    // Queues the new values of the row of that key; a full set is written at once.
    void add(const QVariant &key, const ColumnValues &values);
    // Writes every queued row. Throws on a data error (the caller rolls back).
    void flush();

private:
    struct Pending {
        QStringList columns;
        QList<QVariant> keys;
        QList<QVariantList> values; // per row, in the order of `columns`
    };
    void write(Pending &set);

    db::Connection &connection_;
    QString table_, key_;
    QHash<QString, Pending> sets_;       // by the columns they change
    QHash<QString, QString> statements_; // by columns, casts and number of rows
    // A row's values are picked by a CASE that compares keys one by one, so each row of a
    // larger set costs more: 64 rows keeps both the comparisons and the statements few.
    static constexpr int rowsPerStatement = 64;
};
