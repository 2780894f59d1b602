#include "core/RowsInsert.h"

#include <algorithm>

namespace
{

// The bound values one statement may carry: below both engines' limits (32766 values on the
// embedded engine; on the server engine the client library refuses a statement's description
// longer than 30,000 bytes, four bytes a value, so at most 7,500 values).
constexpr qsizetype rowsInsertMaxValues = 7000;

} // namespace

void insertRows(db::Connection &connection, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows)
{
    const qsizetype width = columns.size();
    if (rows.isEmpty() || width == 0)
        return;
    const qsizetype perStatement = std::max<qsizetype>(1, rowsInsertMaxValues / width);
    const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                         columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    QString marks = QStringLiteral("(?");
    for (qsizetype c = 1; c < width; ++c)
        marks += QStringLiteral(", ?");
    marks += u')';
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype count = std::min(perStatement, rows.size() - first);
        QString sql = head;
        QVariantList values;
        values.reserve(count * width);
        for (qsizetype i = 0; i < count; ++i) {
            if (i > 0)
                sql += QStringLiteral(", ");
            sql += marks;
            const QVariantList &row = rows[first + i];
            for (qsizetype c = 0; c < width; ++c)
                values << row.value(c);
        }
        connection.Execute(sql, values);
    }
}
