#include "core/RowsInsert.h"

void insertRows(db::Connection &connection, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows)
{
    if (rows.isEmpty() || columns.isEmpty())
        return;
    const std::unique_ptr<db::RowsAppend> append = connection.appendRows(table, columns);
    for (const QVariantList &row : rows)
        append->add(row);
    append->finish();
}
