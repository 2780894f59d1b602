#pragma once
// The undo log of an edit transaction on the embedded engine, as stored in a catalogue's
// `zundo` table: each undo row holds one statement's changes in a compact byte form, written
// as the engine reports each row (no value object per row) and read back the same way.
//
// The form: the mark `undoLogMark`, then one record per changed row, in the order the rows
// changed: the kind of change (the engine's code, one byte), the table (a count: 0 for the
// table of the record before, else its name's length + 1 and the name in UTF-8), the row
// numbers before and after, and for an update or a delete the row before: the number of its
// columns and each value (a kind byte, then a signed whole number, 8 bytes of a real number,
// or the length and bytes of a text or a blob). Counts and whole numbers are variable-length.
//
// A log left by an earlier program, which kept each statement's changes as a Qt data stream,
// is read too (fromEarlierForm).

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;
struct sqlite3_value;

namespace db::undolog
{

inline const QByteArray undoLogMark = QByteArrayLiteral("\xffZU1");

// The records of one statement, appended as its rows change.
class Writer
{
public:
    // A buffer that holds the mark alone.
    static void start(QByteArray &log);
    // One changed row; for an update or a delete `columns` values follow (value()).
    static void change(QByteArray &log, QByteArray &lastTable, int op, const char *table, qint64 oldRowid,
                       qint64 newRowid, int columns);
    static void value(QByteArray &log, sqlite3_value *v);
    static void value(QByteArray &log, const QVariant &v);
};

// One change read from a log: its values are bound to a statement straight from the log.
struct Change {
    int op = 0;
    QString table;
    qint64 oldRowid = 0;
    qint64 newRowid = 0;
    int columns = 0;
    const char *values = nullptr; // the first value's kind byte
    const char *valuesEnd = nullptr;
};

// Reads the records of a log; `ok` turns false at a record that does not read whole.
class Reader
{
public:
    explicit Reader(const QByteArray &log);
    bool atEnd() const { return at_ == end_; }
    bool ok() const { return ok_; }
    // The next record (its values are skipped over and checked).
    Change next();
    // Binds the first `count` values of the change's row to `stmt` at `first`, `first + 1`, …,
    // leaving out the value at `skip` (-1: none).
    static void bind(sqlite3_stmt *stmt, const Change &change, int count, int first, int skip);

private:
    const char *at_;
    const char *end_;
    bool ok_ = true;
    QString table_;
};

// The log holds the current form.
bool isCurrentForm(const QByteArray &log);
// An earlier program's log of one statement in the current form; empty when it does not read.
QByteArray fromEarlierForm(const QByteArray &log);

} // namespace db::undolog
