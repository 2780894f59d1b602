#include "platform/db/RowsAppend.h"

#include "platform/db/Session.h"

#include <algorithm>

namespace db
{

StatementRowsAppend::StatementRowsAppend(Session &session, const QString &table, const QStringList &columns)
    : session_(session), table_(table), columns_(columns)
{
    const qsizetype width = std::max<qsizetype>(1, columns.size());
    rowsPerStatement_ = std::max<qsizetype>(1, maxValues / width);
    head_ = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(") VALUES ");
    marks_ = QStringLiteral("(?");
    for (qsizetype c = 1; c < columns.size(); ++c)
        marks_ += QStringLiteral(", ?");
    marks_ += u')';
    // the values held grow with the rows added: a posting's few rows take no room for a full
    // statement's
}

void StatementRowsAppend::add(const QVariantList &row)
{
    for (qsizetype c = 0; c < columns_.size(); ++c)
        held_ << row.value(c);
    if (++heldRows_ == rowsPerStatement_)
        writeHeld();
}

void StatementRowsAppend::finish()
{
    if (heldRows_ > 0)
        writeHeld();
}

void StatementRowsAppend::writeHeld()
{
    if (heldRows_ == rowsPerStatement_ && full_.isEmpty())
        full_ = head_ + QStringList(rowsPerStatement_, marks_).join(QStringLiteral(", "));
    const QString sql =
        heldRows_ == rowsPerStatement_ ? full_ : head_ + QStringList(heldRows_, marks_).join(QStringLiteral(", "));
    // the rows are let go before the statement runs: a failure does not write them again
    const QVariantList values = std::exchange(held_, {});
    heldRows_ = 0;
    if (values.size() == rowsPerStatement_ * columns_.size())
        held_.reserve(values.size()); // a full statement: more rows are coming
    session_.execute(sql, values);
}

} // namespace db
