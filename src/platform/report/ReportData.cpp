/*
 * Reads recordsets into plain rows and joins the rows of several tables into records, one table
 * after another, starting from the first. The layout maps each field name to its column in the
 * joined record, so the records must all have the same width: a table without a matching row still
 * adds its columns, as nulls.
 */
#include "platform/report/ReportData.h"

#include "platform/db/Recordset.h"
#include "platform/reportdefs/ReportError.h"

namespace report
{

TableRows rowsOfRecordset(db::Recordset &recordset)
{
    TableRows out;
    std::shared_ptr<db::Recordset> rs = recordset.Clone();
    db::Fields fields = rs->fields();
    const int count = fields.Count();
    for (int c = 0; c < count; ++c)
        out.columns << fields.Item(c).Name();
    // The column names are already filled in, so an empty table still takes its place in the
    // joined layout.
    if (rs->RecordCount() == 0)
        return out;
    out.rows.reserve(rs->RecordCount());
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        QVariantList row;
        row.reserve(count);
        for (int c = 0; c < count; ++c)
            row << fields.Item(c).Value();
        out.rows << row;
    }
    return out;
}

Records joinTables(const QList<TableDefinition> &tables, const QList<TableRows> &data)
{
    Records out;
    QList<int> offsets;
    int width = 0;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        // Tables of 3 and 2 columns get the offsets 0 and 3, so column 1 of the second table is
        // column 4 of the record.
        offsets << width;
        const TableRows &rows = data[t];
        for (qsizetype c = 0; c < rows.columns.size(); ++c) {
            const QString key = tables[t].name.toUpper() + u'.' + rows.columns[c].toUpper();
            if (!out.layout.contains(key))
                out.layout.insert(key, width + int(c));
        }
        width += int(rows.columns.size());
    }
    if (tables.isEmpty())
        return out;
    out.rows.reserve(data[0].rows.size());
    for (const QVariantList &first : data[0].rows) {
        QVariantList record = first;
        record.reserve(width);
        out.rows << record;
    }
    for (qsizetype t = 1; t < tables.size(); ++t) {
        const TableDefinition &def = tables[t];
        const TableRows &rows = data[t];
        const int columns = int(rows.columns.size());
        if (def.linkTo.isEmpty()) {
            const QVariantList fill = rows.rows.isEmpty() ? QVariantList(columns) : rows.rows.first();
            for (QVariantList &record : out.rows)
                record += fill;
            continue;
        }
        int ownColumn = -1;
        for (int c = 0; c < columns; ++c)
            if (rows.columns[c].compare(def.linkField, Qt::CaseInsensitive) == 0)
                ownColumn = c;
        // The target must lie left of this table's own columns, since only those are in the record
        // when it is looked up.
        const auto other = out.layout.constFind(def.linkTo.toUpper());
        if (ownColumn < 0 || other == out.layout.constEnd() || other.value() >= offsets[t])
            throw ReportError(QStringLiteral("The link %1.%2 = %3 names a field the report does not read")
                                  .arg(def.name, def.linkField, def.linkTo));
        // Filled from the last row to the first, so that the first of several equal keys stays:
        // when rows 0 and 2 both hold 7, 0 replaces 2. Keys compare as text, case included.
        QHash<QString, int> index;
        for (int r = int(rows.rows.size()) - 1; r >= 0; --r)
            index.insert(rows.rows[r][ownColumn].toString(), r);
        const QVariantList nulls(columns);
        for (QVariantList &record : out.rows) {
            const auto hit = index.constFind(record[other.value()].toString());
            record += hit == index.constEnd() ? nulls : rows.rows[hit.value()];
        }
    }
    return out;
}

} // namespace report
