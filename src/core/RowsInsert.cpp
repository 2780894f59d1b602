/*
 * Writes many rows of one table in few round trips, either through the connection's row append or
 * as a single multi-row INSERT sent without waiting for its answer.
 */
#include "core/RowsInsert.h"

#include "platform/db/RowsAppend.h"
#include "platform/db/Session.h"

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

void insertRowsWithoutWaiting(db::Connection &connection, const QString &table, const QStringList &columns,
                              const QList<QVariantList> &rows)
{
    if (rows.isEmpty() || columns.isEmpty())
        return;
    // Each value is one bound parameter, so 200 rows of 3 columns count as 600 against the limit.
    // Outside a transaction no commit is bound to follow and raise the failure of an unawaited
    // statement.
    if (!connection.inTransaction() || rows.size() * columns.size() > db::StatementRowsAppend::maxValues) {
        insertRows(connection, table, columns, rows);
        return;
    }
    // one statement of the rows, as the row append writes them
    QString marks = QStringLiteral("(?");
    for (qsizetype c = 1; c < columns.size(); ++c)
        marks += QStringLiteral(", ?");
    marks += u')';
    QVariantList values;
    values.reserve(rows.size() * columns.size());
    // Flattens the rows in the order of the marks; for a row that is too short value(c) gives an
    // invalid QVariant, so the count still matches, and surplus values are dropped.
    for (const QVariantList &row : rows)
        for (qsizetype c = 0; c < columns.size(); ++c)
            values << row.value(c);
    const std::shared_ptr<db::Session> session = connection.session();
    session->setCommandTimeout(connection.CommandTimeout);
    session->executeWithoutWaiting(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                       columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ") +
                                       QStringList(rows.size(), marks).join(QStringLiteral(", ")),
                                   values);
}
