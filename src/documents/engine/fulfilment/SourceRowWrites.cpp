/*
 * Collects new column values per source row and turns each group that changes the same columns
 * into one UPDATE. Rows queue under their joined column names; a group is written when it reaches
 * its full size, and flush writes the remainders. Nothing is written on destruction, so flush must
 * follow the last add.
 */
#include "documents/engine/fulfilment/SourceRowWrites.h"

#include <QRegularExpression>

SourceRowWrites::SourceRowWrites(db::Connection &connection, QString table, QString key)
    : connection_(connection), table_(std::move(table)), key_(std::move(key))
{
}

QString SourceRowWrites::tableOf(const QString &statement)
{
    // The name must be followed by a space or the end: "SELECT * FROM a, b" gives an empty string,
    // and so does a bracketed name.
    static const QRegularExpression from(
        QStringLiteral(R"(^\s*SELECT\s+.+?\s+FROM\s+([A-Za-z_][\w]*(?:\.[A-Za-z_]\w*)?(?:\.[A-Za-z_]\w*)?)(\s|$))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = from.match(statement);
    return m.hasMatch() ? m.captured(1) : QString();
}

void SourceRowWrites::add(const QVariant &key, const ColumnValues &values)
{
    QStringList columns;
    QVariantList row;
    for (const auto &[column, value] : values) {
        columns << column;
        row << value;
    }
    // The order of the names counts: A,B and B,A queue as two sets.
    Pending &set = sets_[columns.join(u',')];
    set.columns = columns;
    set.keys << key;
    set.values << row;
    if (set.keys.size() >= rowsPerStatement)
        write(set);
}

void SourceRowWrites::flush()
{
    for (Pending &set : sets_)
        if (!set.keys.isEmpty())
            write(set);
}

// UPDATE t SET A = CASE key WHEN ? THEN CAST(? AS FLOAT) … END, … WHERE key IN (?, …): each
// value keeps its column's type on both engines, and a set of one size is always one text.
void SourceRowWrites::write(Pending &set)
{
    const qsizetype rows = set.keys.size();
    QString kinds; // the cast of each column, from its first value
    // One cast serves the whole column, so the rows of a set must bring the same kind of value for
    // it.
    for (const QVariant &v : set.values.first()) {
        const int type = v.typeId();
        kinds +=
            type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short || type == QMetaType::Bool
                ? u'I'
                : u'F';
    }
    QString &sql = statements_[set.columns.join(u',') + u'/' + kinds + u'/' + QString::number(rows)];
    if (sql.isEmpty()) {
        QStringList sets;
        for (int c = 0; c < set.columns.size(); ++c) {
            const QString when = kinds[c] == u'I' ? QStringLiteral(" WHEN ? THEN CAST(? AS INT)")
                                                  : QStringLiteral(" WHEN ? THEN CAST(? AS FLOAT)");
            sets << set.columns[c] + QStringLiteral(" = CASE ") + key_ + when.repeated(rows) + QStringLiteral(" END");
        }
        // The CASE has no ELSE and would give NULL for an unlisted key; the IN list keeps such
        // rows out of the update.
        sql = QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
              QStringLiteral(" WHERE ") + key_ + QStringLiteral(" IN (") +
              QStringList(rows, QStringLiteral("?")).join(u',') + u')';
    }
    QVariantList values;
    values.reserve(rows * (2 * set.columns.size() + 1));
    // Follows the order of the placeholders: key and value pairs column by column, then the keys
    // once more for the IN list. Two columns and 64 rows make 320 values.
    for (int c = 0; c < set.columns.size(); ++c)
        for (qsizetype r = 0; r < rows; ++r)
            values << set.keys[r] << set.values[r].at(c);
    values << set.keys;
    connection_.Execute(sql, values);
    // Reached only when Execute did not throw; the set keeps its columns and is filled again by
    // later rows.
    set.keys.clear();
    set.values.clear();
}
