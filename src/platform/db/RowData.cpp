/*
 * Rows are appended cell by cell as tagged bytes and decoded again when they are read. The append
 * calls share one write position, so cells must arrive in column order, and a row that outgrows
 * its chunk moves whole into a new one. Reading walks the row from its start or from the last cell
 * read. Values written later sit in an overlay that is looked up first, so the appended bytes are
 * not edited.
 */
#include "platform/db/RowData.h"

#include <QHash>
#include <cstring>

namespace db
{

namespace
{
template <typename T> T load(const char *p)
{
    // A value follows its one kind byte, so its address is usually unaligned; copying the bytes
    // avoids a misaligned read.
    T v;
    memcpy(&v, p, sizeof v);
    return v;
}
} // namespace

void RowData::startRow()
{
    if (starts_.capacity() == 0)
        starts_.reserve(64);
    starts_.push_back(current_ + used_);
}

// A new chunk for the row being appended, which moves there with what it holds so far.
void RowData::grow(qsizetype size)
{
    const char *row = starts_.back();
    // Bytes the unfinished row already has in the old chunk; 0 when its first cell did not fit.
    const qsizetype held = current_ + used_ - row;
    // small results (a record, a page of a list) take little; large ones chunks of chunkSize
    capacity_ = std::max(std::min(chunkSize, std::max(firstChunkSize, 2 * capacity_)), held + size);
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(size_t(capacity_)));
    char *fresh = chunks_.back().get();
    if (held > 0)
        memcpy(fresh, row, size_t(held));
    // Only the last row is repointed. Earlier rows stay in their chunks, so their start pointers
    // remain good.
    starts_.back() = fresh;
    current_ = fresh;
    used_ = held;
}

// Cells vary in width, so a cell is found by stepping over those before it. The row must exist and
// have the column. Even a const read moves the remembered position, so concurrent reads of one
// object need a lock outside.
const char *RowData::cellAt(qsizetype row, int col) const
{
    // the cells of a row are read one after the other: the walk goes on from the last one read
    const char *p = starts_[size_t(row)];
    int c = 0;
    if (row == lastRow_ && col >= lastColumn_) {
        p = lastCell_;
        c = lastColumn_;
    }
    lastRow_ = row;
    for (; c < col; ++c) {
        // These widths must match what the append methods write; a mismatch would misread every
        // later cell of the row.
        switch (Kind(*p)) {
        case Null:
        case False:
        case True:
            p += 1;
            break;
        case Int:
        case Boxed:
            p += 5;
            break;
        case Long:
        case Double:
        case Date:
            p += 9;
            break;
        case ShortText:
            // The length goes through quint8 because char may be signed: 200 would otherwise step
            // backwards.
            p += 2 + quint8(p[1]);
            break;
        case Text:
            p += 5 + load<quint32>(p + 1);
            break;
        }
    }
    lastColumn_ = col;
    lastCell_ = p;
    return p;
}

QVariant RowData::value(qsizetype row, int col) const
{
    if (!written_.isEmpty()) {
        // With 5 columns, row 2, column 3 has the key 2 * 5 + 3 = 13.
        const auto it = written_.constFind(row * columns_ + col);
        if (it != written_.constEnd())
            return *it;
    }
    const char *p = cellAt(row, col);
    switch (Kind(*p)) {
    case Null:
        return {};
    case Int:
        return QVariant(int(load<qint32>(p + 1)));
    case Long:
        return QVariant(qlonglong(load<qint64>(p + 1)));
    case Double:
        return QVariant(load<double>(p + 1));
    case False:
        return QVariant(false);
    case True:
        return QVariant(true);
    case ShortText:
        return QString::fromUtf8(p + 2, quint8(p[1]));
    case Text:
        return QString::fromUtf8(p + 5, qsizetype(load<quint32>(p + 1)));
    case Date:
        return dateOfDigits(load<qint64>(p + 1));
    case Boxed:
        return boxes_[load<quint32>(p + 1)];
    }
    return {};
}

bool RowData::isNull(qsizetype row, int col) const
{
    if (!written_.isEmpty()) {
        const auto it = written_.constFind(row * columns_ + col);
        // setValue stores any NULL as an invalid value, so validity alone answers here.
        if (it != written_.constEnd())
            return !it->isValid();
    }
    return Kind(*cellAt(row, col)) == Null;
}

void RowData::setValue(qsizetype row, int col, const QVariant &v)
{
    // a NULL of any type reads back as the NULL value
    written_.insert(row * columns_ + col, v.isNull() ? QVariant() : v);
}

void RowData::appendBoxed(const QVariant &v)
{
    // The index is taken before the push, so it is that of the value added next.
    appendFixed(Boxed, quint32(boxes_.size()));
    boxes_.push_back(v);
}

void RowData::appendValue(const QVariant &v)
{
    switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
    case QMetaType::UnknownType:
        appendNull();
        return;
    case QMetaType::Int:
        appendInt(v.toInt());
        return;
    case QMetaType::LongLong:
        appendLong(v.toLongLong());
        return;
    case QMetaType::Double:
        appendDouble(v.toDouble());
        return;
    case QMetaType::Bool:
        appendBool(v.toBool());
        return;
    default:
        appendBoxed(v);
        return;
    }
}

void RowData::appendRow(const std::vector<QVariant> &row)
{
    // Exactly one cell per column is appended, extra values being ignored, so the next append
    // starts a new row.
    for (int c = 0; c < columns_; ++c)
        appendValue(c < int(row.size()) ? row[size_t(c)] : QVariant());
}

void RowData::appendText(const char *utf8, qsizetype size)
{
    if (size > textMax) {
        appendBoxed(QString::fromUtf8(utf8, size));
        return;
    }
    // 255 bytes take 2 + 255, 256 bytes take 5 + 256; the length must fit its field.
    const bool isShort = size <= shortTextMax;
    char *p = place((isShort ? 2 : 5) + size);
    if (isShort) {
        p[0] = char(ShortText);
        p[1] = char(quint8(size));
        p += 2;
    } else {
        p[0] = char(Text);
        const quint32 n = quint32(size);
        memcpy(p + 1, &n, sizeof n);
        p += 5;
    }
    if (size > 0)
        memcpy(p, utf8, size_t(size));
}

qint64 RowData::dateDigits(const char *p, qsizetype n)
{
    // A length of 20 would end in a bare point and is refused.
    if (n != 10 && n != 19 && !(n >= 21 && n <= 23 && p[19] == '.'))
        return -1;
    int part[7] = {0, 0, 0, 0, 0, 0, 0};
    static const struct {
        int at, len;
        char before;
    } fields[7] = {{0, 4, 0}, {5, 2, '-'}, {8, 2, '-'}, {11, 2, ' '}, {14, 2, ':'}, {17, 2, ':'}, {20, 3, '.'}};
    // A date alone stops after the day, leaving the time at midnight.
    for (int f = 0; f < 7 && fields[f].at < n; ++f) {
        const char sep = fields[f].at > 0 ? p[fields[f].at - 1] : 0;
        if (fields[f].before && sep != fields[f].before && !(f == 3 && sep == 'T'))
            return -1;
        const int end = int(std::min<qsizetype>(fields[f].at + fields[f].len, n));
        for (int i = fields[f].at; i < end; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return -1;
            part[f] = part[f] * 10 + (p[i] - '0');
        }
        for (int i = end; i < fields[f].at + fields[f].len; ++i)
            part[f] *= 10; // ".5" is 500 ms
    }
    if (!QDate::isValid(part[0], part[1], part[2]) || !QTime::isValid(part[3], part[4], part[5], part[6]))
        return -1;
    // "2024-03-05 14:07:09.5" gives 20240305140709, then 20240305140709500 with the milliseconds.
    qint64 digits = 0;
    for (int f = 0; f < 6; ++f)
        digits = digits * 100 + part[f];
    return digits * 1000 + part[6];
}

namespace
{
QDateTime makeDate(qint64 digits)
{
    // Undoes the packing of dateDigits from the right: milliseconds, then time, then date.
    const int ms = int(digits % 1000);
    digits /= 1000;
    const int s = int(digits % 100), mi = int(digits / 100 % 100), h = int(digits / 10000 % 100);
    digits /= 1000000;
    const int d = int(digits % 100), m = int(digits / 100 % 100), y = int(digits / 10000);
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms));
}
} // namespace

// Each date-time is made once per thread: turning a wall-clock time into a local date-time
// consults the time-zone rules, which costs more than reading a whole row.
QDateTime RowData::dateOfDigits(qint64 digits)
{
    thread_local QHash<qint64, QDateTime> made;
    const auto it = made.constFind(digits);
    if (it != made.constEnd())
        return *it;
    // Emptying the whole cache at 65536 entries bounds its memory; dates still needed are simply
    // made again.
    if (made.size() >= 65536)
        made.clear();
    return *made.insert(digits, makeDate(digits));
}

} // namespace db
