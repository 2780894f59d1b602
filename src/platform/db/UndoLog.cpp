/*
 * Turns the row changes of one statement into the bytes of an undo log and back into bound
 * statement parameters. Writer keeps no state: the caller owns the log buffer and the last table
 * name and passes the same pair for every change of a log, calling start() first and then, after
 * an update or delete, value() once per column. Reader walks raw pointers over the caller's
 * QByteArray, and each Change it returns points into those bytes, so the log must outlive both and
 * stay unmodified. next() checks a record's bounds, and bind() relies on that when it decodes the
 * values again.
 */
#include "platform/db/UndoLog.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include <sqlite3.h>

namespace db::undolog
{

namespace
{

// These numbers are stored in the log as kind bytes, so renumbering them would make existing logs
// unreadable.
enum Kind : char { null = 0, whole = 1, real = 2, text = 3, blob = 4 };

// Writes seven bits per byte, lowest first, with the top bit set on each byte but the last: 300
// becomes 0xAC 0x02. Ten bytes are enough for 64 bits.
void putCount(QByteArray &out, quint64 v)
{
    char bytes[10];
    int n = 0;
    while (v >= 0x80) {
        bytes[n++] = char(v | 0x80);
        v >>= 7;
    }
    bytes[n++] = char(v);
    out.append(bytes, n);
}

// a signed number with small magnitudes in few bytes
void putWhole(QByteArray &out, qint64 v)
{
    // The sign moves to the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3. Without this a small
    // negative number would take all ten bytes.
    putCount(out, (quint64(v) << 1) ^ quint64(v >> 63));
}

void putBytes(QByteArray &out, Kind kind, const char *data, qsizetype size)
{
    out.append(kind);
    putCount(out, quint64(size));
    out.append(data, size);
}

void putReal(QByteArray &out, double d)
{
    // The bits go out in little-endian order whatever the host, so the stored bytes do not depend
    // on the machine.
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    bits = qToLittleEndian(bits);
    out.append(real);
    out.append(reinterpret_cast<const char *>(&bits), sizeof bits);
}

// Moves `at` past the bytes it reads. It fails when the input ends inside a number, or when a
// tenth byte still announces another.
bool getCount(const char *&at, const char *end, quint64 &v)
{
    v = 0;
    for (int shift = 0; at < end && shift < 64; shift += 7) {
        const auto b = quint8(*at++);
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            return true;
    }
    return false;
}

bool getWhole(const char *&at, const char *end, qint64 &v)
{
    quint64 u = 0;
    if (!getCount(at, end, u))
        return false;
    // Undoes putWhole: 3 gives 1 ^ -1, which is -2.
    v = qint64(u >> 1) ^ -qint64(u & 1);
    return true;
}

// Steps over one value; false when it does not read whole.
bool skipValue(const char *&at, const char *end)
{
    if (at >= end)
        return false;
    const char kind = *at++;
    quint64 size = 0;
    qint64 v = 0;
    switch (kind) {
    case null:
        return true;
    case whole:
        return getWhole(at, end, v);
    case real:
        if (end - at < 8)
            return false;
        at += 8;
        return true;
    case text:
    case blob:
        // The size is compared with the bytes left before `at` moves, so a damaged length cannot
        // carry the pointer past the end.
        if (!getCount(at, end, size) || size > quint64(end - at))
            return false;
        at += size;
        return true;
    default:
        return false;
    }
}

} // namespace

void Writer::start(QByteArray &log)
{
    log = undoLogMark;
}

// `lastTable` must be empty when a log is started, since the first record has to name its table:
// Reader refuses a leading 0.
void Writer::change(QByteArray &log, QByteArray &lastTable, int op, const char *table, qint64 oldRowid,
                    qint64 newRowid, int columns)
{
    log.append(char(op));
    if (lastTable == table) {
        putCount(log, 0);
    } else {
        lastTable = table;
        // The added 1 keeps 0 free for "same table as before"; a six-byte name is stored with the
        // count 7.
        putCount(log, quint64(lastTable.size()) + 1);
        log.append(lastTable);
    }
    putWhole(log, oldRowid);
    putWhole(log, newRowid);
    // Reader::next() makes the same test on the kind of change, so the two must stay in step.
    if (op != SQLITE_INSERT)
        putCount(log, quint64(columns));
}

void Writer::value(QByteArray &log, sqlite3_value *v)
{
    switch (v ? sqlite3_value_type(v) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        log.append(whole);
        putWhole(log, sqlite3_value_int64(v));
        return;
    case SQLITE_FLOAT:
        putReal(log, sqlite3_value_double(v));
        return;
    case SQLITE_TEXT: {
        // The text is fetched before its size because sqlite3_value_text may convert the value to
        // UTF-8, and the byte count must be that of the converted form.
        const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
        putBytes(log, text, t, sqlite3_value_bytes(v));
        return;
    }
    case SQLITE_BLOB: {
        const auto *b = static_cast<const char *>(sqlite3_value_blob(v));
        const int size = sqlite3_value_bytes(v);
        // SQLite returns a null pointer for a blob of length zero; the blob is still logged as a
        // blob of size 0, distinct from null.
        putBytes(log, blob, size > 0 ? b : "", size);
        return;
    }
    default:
        log.append(null);
    }
}

void Writer::value(QByteArray &log, const QVariant &v)
{
    // the values a row read from the engine holds: whole numbers, reals, texts and blobs
    const int type = v.typeId();
    bool isWhole = false;
    // Texts and byte arrays are kept out of the conversion, or a text such as "12" would be logged
    // as a whole number.
    const qlonglong n = type == QMetaType::QString || type == QMetaType::QByteArray ? 0 : v.toLongLong(&isWhole);
    if (v.isNull() || !v.isValid()) {
        log.append(null);
    } else if (type == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        // The order of these branches matters: a double also converts to a whole number, so the
        // real case must come before the `isWhole` test.
        putBytes(log, blob, b.constData(), b.size());
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        putReal(log, v.toDouble());
    } else if (isWhole) {
        log.append(whole);
        putWhole(log, n);
    } else {
        const QByteArray t = v.toString().toUtf8();
        putBytes(log, text, t.constData(), t.size());
    }
}

Reader::Reader(const QByteArray &log)
    : at_(log.constData() + undoLogMark.size()), end_(log.constData() + log.size()),
      ok_(log.startsWith(undoLogMark))
{
    // Without the mark there is nothing to read: atEnd() is true at once, and ok() alone tells
    // this from a log with no changes.
    if (!ok_)
        at_ = end_;
}

Change Reader::next()
{
    Change c;
    quint64 count = 0;
    // Jumping to the end makes a loop on atEnd() stop after a bad record; the caller then learns
    // of it from ok().
    const auto broken = [&] {
        ok_ = false;
        at_ = end_;
        return Change{};
    };
    if (at_ >= end_)
        return broken();
    c.op = quint8(*at_++);
    if (c.op != SQLITE_INSERT && c.op != SQLITE_UPDATE && c.op != SQLITE_DELETE)
        return broken();
    // The count is the name's length plus 1, hence the extra 1 in the limit.
    if (!getCount(at_, end_, count) || count > quint64(end_ - at_) + 1)
        return broken();
    if (count > 0) {
        table_ = QString::fromUtf8(at_, qsizetype(count - 1));
        at_ += count - 1;
    } else if (table_.isEmpty()) {
        return broken();
    }
    c.table = table_;
    if (!getWhole(at_, end_, c.oldRowid) || !getWhole(at_, end_, c.newRowid))
        return broken();
    if (c.op != SQLITE_INSERT) {
        // Each value takes at least its kind byte, so a column count above the bytes left cannot
        // be right.
        if (!getCount(at_, end_, count) || count > quint64(end_ - at_))
            return broken();
        c.columns = int(count);
        c.values = at_;
        for (int i = 0; i < c.columns; ++i)
            if (!skipValue(at_, end_))
                return broken();
        c.valuesEnd = at_;
    }
    return c;
}

void Reader::bind(sqlite3_stmt *stmt, const Change &change, int count, int first, int skip)
{
    // the values were checked by next()
    const char *at = change.values;
    const char *end = change.valuesEnd;
    // An insert carries no values, so its column count of 0 binds nothing.
    count = std::min(count, change.columns);
    int index = first;
    for (int i = 0; i < count; ++i) {
        const char kind = *at++;
        quint64 size = 0;
        qint64 v = 0;
        // A skipped value is still decoded to reach the next one, but takes no parameter index:
        // with three values, `first` 1 and `skip` 1, values 0 and 2 go to parameters 1 and 2.
        const bool bound = i != skip;
        switch (kind) {
        case whole:
            getWhole(at, end, v);
            if (bound)
                sqlite3_bind_int64(stmt, index, v);
            break;
        case real: {
            quint64 bits;
            std::memcpy(&bits, at, sizeof bits);
            bits = qFromLittleEndian(bits);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            at += 8;
            if (bound)
                sqlite3_bind_double(stmt, index, d);
            break;
        }
        case text:
        case blob:
            getCount(at, end, size);
            // SQLITE_STATIC means SQLite keeps the pointer without copying, so the log's bytes
            // must stay in place until the statement has run and is rebound, cleared or finalized.
            if (bound && kind == text)
                sqlite3_bind_text(stmt, index, at, int(size), SQLITE_STATIC);
            else if (bound)
                sqlite3_bind_blob(stmt, index, at, int(size), SQLITE_STATIC);
            at += size;
            break;
        default:
            if (bound)
                sqlite3_bind_null(stmt, index);
        }
        if (bound)
            ++index;
    }
}

bool isCurrentForm(const QByteArray &log)
{
    return log.startsWith(undoLogMark);
}

QByteArray fromEarlierForm(const QByteArray &log)
{
    // the earlier form: the number of changes, then each change's table, kind, row numbers
    // and row before, as a Qt 6.0 data stream
    QByteArray packed = log;
    QDataStream in(&packed, QIODevice::ReadOnly);
    // The stream version fixes how strings and variants are laid out, so it must remain the one
    // the old logs were written with.
    in.setVersion(QDataStream::Qt_6_0);
    qint32 n = 0;
    in >> n;
    QByteArray out;
    Writer::start(out);
    QByteArray lastTable;
    for (qint32 k = 0; k < n && in.status() == QDataStream::Ok; ++k) {
        QString table;
        qint32 op = 0;
        qint64 oldRowid = 0, newRowid = 0;
        QVariantList values;
        in >> table >> op >> oldRowid >> newRowid >> values;
        // Checked before writing, so a change cut short never reaches the new log.
        if (in.status() != QDataStream::Ok)
            break;
        Writer::change(out, lastTable, op, table.toUtf8().constData(), oldRowid, newRowid, int(values.size()));
        if (op != SQLITE_INSERT)
            for (const QVariant &v : std::as_const(values))
                Writer::value(out, v);
    }
    // A log of zero changes still yields the mark, so an empty result can only mean a failed read.
    return in.status() == QDataStream::Ok ? out : QByteArray();
}

} // namespace db::undolog
