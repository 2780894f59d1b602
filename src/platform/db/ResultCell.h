#pragma once
// One cell of a statement's result, read by row and column.

#include "platform/db/Session.h"

namespace db
{

// The value at `row` and `column` of `result`; an invalid value outside it.
inline QVariant cell(const QueryResult &result, int row, int column)
{
    return result.cells.value(qsizetype(row) * result.columns.size() + column);
}

} // namespace db
