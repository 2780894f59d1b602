#pragma once
// What a new row of a table holds in each column, as far as the data layer can tell without
// asking the engine for the row back: a written value whose stored form the column's kind
// fixes (an int written into a FLOAT column is kept as a double, a text fitting its column
// as written), and a column left to the table whose default is a constant. An insert asks
// back only what it cannot tell: the key, an identity, a default computed by the engine (a
// row version, the time), a value whose stored form depends on the engine's conversion. A
// table that a trigger or rule of the engine may change on insert is asked back whole.
// Read once from the engine's catalogue and kept until the table descriptions are forgotten
// (forgetTableInfo).

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace db
{

class Session;

// A column's kind as far as the stored form of a written value goes.
enum class StoredKind : char {
    Unknown, // the engine's conversion decides (dates, binaries, decimals, fixed-width texts …)
    Int,     // a 32-bit (or smaller) integer: read as an int
    BigInt,  // a 64-bit integer: read as a long long
    Double,  // an 8-byte floating point number: read as a double
    Text,    // a text kept as written, up to `size` characters (0: any length)
};

struct InsertColumn {
    QString name; // as the engine's catalogue names it
    StoredKind kind = StoredKind::Unknown;
    int size = 0;
    // a new row that leaves the column to the table holds `defaultValue` (as a read gives it;
    // null when no default is declared)
    bool defaultKnown = false;
    QVariant defaultValue;
};

struct InsertColumns {
    // false: the table may change what an insert writes (a trigger, a rule) or was not found
    bool known = false;
    // a trigger or rule of the engine may change the new row after the insert has returned it
    // (the embedded engine returns the row as its statement wrote it): it is read again
    bool changedByEngine = false;
    QList<InsertColumn> columns;
};

// The stored form of `value` written into `column`, as a read of the row gives it; none when
// the engine's conversion decides it.
std::optional<QVariant> storedValue(const InsertColumn &column, const QVariant &value);

// The columns of `table` (in `catalogue`, empty: the session's own), read from the engine's
// catalogue the first time and kept with the recordsets' statements (RecordsetStatements).
std::shared_ptr<const InsertColumns> insertColumns(Session &session, const QString &catalogue, const QString &table);

} // namespace db
