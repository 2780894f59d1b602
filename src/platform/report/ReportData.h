#pragma once
// The rows a report prints: each table's rows, read from the databases or bound by the
// caller, joined into records by the definition's links, then selected and sorted.

#include "platform/report/ReportDefinition.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace db
{
class Recordset;
}

namespace report
{

struct TableRows {
    QStringList columns;
    QList<QVariantList> rows;
};

// The rows of a recordset, read through a clone so that the recordset (and the list window
// showing it) keeps its current record.
TableRows rowsOfRecordset(db::Recordset &recordset);

struct Records {
    QHash<QString, int> layout; // "TABLE.FIELD" upper case -> column
    QList<QVariantList> rows;
};

// One record per row of the first table; each later table adds the columns of its first
// row whose link field equals the named field of an earlier table (a table without a link
// adds its first row to every record), or Nulls when none matches.
Records joinTables(const QList<TableDefinition> &tables, const QList<TableRows> &data);

} // namespace report
