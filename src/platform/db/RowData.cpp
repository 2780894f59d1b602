#include "platform/db/RowData.h"

#include <QHash>
#include <cstring>

namespace db
{

using rowdata::Cell;

QVariant RowData::value(qsizetype row, int col) const
{
    const Cell &c = at(row * columns_ + col);
    switch (c.kind) {
    case Cell::Null:
        return {};
    case Cell::Int:
        return QVariant(int(c.i));
    case Cell::Long:
        return QVariant(qlonglong(c.i));
    case Cell::Double:
        return QVariant(c.d);
    case Cell::Bool:
        return QVariant(c.i != 0);
    case Cell::Short:
        return QString::fromUtf8(reinterpret_cast<const char *>(&c) + Cell::shortText, qsizetype(c.shortSize));
    case Cell::Text:
        return QString::fromUtf8(chunks_[size_t(c.i >> chunkBits)].get() + (c.i & (chunkSize - 1)), qsizetype(c.size));
    case Cell::Date:
        return dateOfDigits(c.i);
    case Cell::Boxed:
        return boxes_[size_t(c.i)];
    }
    return {};
}

void RowData::setValue(qsizetype row, int col, const QVariant &v)
{
    setCell(row * columns_ + col, v);
}

void RowData::setCell(qsizetype index, const QVariant &v)
{
    Cell &c = at(index);
    switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
    case QMetaType::UnknownType:
        c = Cell{};
        return;
    case QMetaType::Int:
        c.kind = Cell::Int;
        c.i = v.toInt();
        return;
    case QMetaType::LongLong:
        c.kind = Cell::Long;
        c.i = v.toLongLong();
        return;
    case QMetaType::Double:
        c.kind = Cell::Double;
        c.d = v.toDouble();
        return;
    case QMetaType::Bool:
        c.kind = Cell::Bool;
        c.i = v.toBool() ? 1 : 0;
        return;
    default:
        if (c.kind == Cell::Boxed) {
            boxes_[size_t(c.i)] = v; // the cell's own box, written again
        } else {
            c.kind = Cell::Boxed;
            c.i = qint64(boxes_.size());
            boxes_.push_back(v);
        }
        return;
    }
}

void RowData::appendValue(const QVariant &v)
{
    push(Cell{});
    setCell(count_ - 1, v);
}

void RowData::appendRow(const std::vector<QVariant> &row)
{
    for (int c = 0; c < columns_; ++c)
        appendValue(c < int(row.size()) ? row[size_t(c)] : QVariant());
}

void RowData::appendText(const char *utf8, qsizetype size)
{
    Cell c{};
    if (size <= Cell::shortMax) {
        c.kind = Cell::Short;
        c.shortSize = quint8(size);
        if (size > 0)
            memcpy(reinterpret_cast<char *>(&c) + Cell::shortText, utf8, size_t(size));
        push(c);
        return;
    }
    c.kind = Cell::Text;
    c.size = quint32(size);
    if (size > chunkSize / 4) {
        // a long text has a chunk of its own
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(size_t(size)));
        c.i = qint64(chunks_.size() - 1) << chunkBits;
        memcpy(chunks_.back().get(), utf8, size_t(size));
    } else {
        if (chunk_ < 0 || chunkUsed_ + size > chunkSize) {
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(size_t(chunkSize)));
            chunk_ = qsizetype(chunks_.size() - 1);
            chunkUsed_ = 0;
        }
        c.i = (qint64(chunk_) << chunkBits) | chunkUsed_;
        memcpy(chunks_[size_t(chunk_)].get() + chunkUsed_, utf8, size_t(size));
        chunkUsed_ += size;
    }
    push(c);
}

qint64 RowData::dateDigits(const char *p, qsizetype n)
{
    if (n != 10 && n != 19 && !(n >= 21 && n <= 23 && p[19] == '.'))
        return -1;
    int part[7] = {0, 0, 0, 0, 0, 0, 0};
    static const struct {
        int at, len;
        char before;
    } fields[7] = {{0, 4, 0}, {5, 2, '-'}, {8, 2, '-'}, {11, 2, ' '}, {14, 2, ':'}, {17, 2, ':'}, {20, 3, '.'}};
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
    qint64 digits = 0;
    for (int f = 0; f < 6; ++f)
        digits = digits * 100 + part[f];
    return digits * 1000 + part[6];
}

namespace
{
QDateTime makeDate(qint64 digits)
{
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
    if (made.size() >= 65536)
        made.clear();
    return *made.insert(digits, makeDate(digits));
}

} // namespace db
