#pragma once
// The rows a recordset holds, kept compactly: numbers inline, texts as UTF-8 (short ones in
// their cell, the others in one buffer), dates as their digits; a value is made when it is read. Values of other kinds, and values
// the program writes, are kept as they are. Row-major, a fixed number of columns.

#include <QByteArray>
#include <QDateTime>
#include <QVariant>
#include <cstddef>
#include <memory>
#include <vector>

namespace db
{

namespace rowdata
{
// One cell: 16 bytes; Cell{} is a NULL. A Short text's bytes are the cell's own from byte 2 on
// (shortText), so that a short text is neither copied into the text buffer nor looked up there.
struct Cell {
    enum Kind : quint8 { Null, Int, Long, Double, Bool, Text, Date, Boxed, Short };
    static constexpr int shortText = 2;
    static constexpr qsizetype shortMax = 14;
    Kind kind;
    quint8 shortSize; // bytes of a Short text
    char head[2];
    quint32 size; // bytes of a Text
    union {
        qint64 i; // Int, Long, Bool; where a Text is; the digits of a Date; the box of Boxed
        double d;
    };
};
static_assert(sizeof(Cell) == 16 && offsetof(Cell, head) == Cell::shortText &&
              offsetof(Cell, i) + sizeof(qint64) == Cell::shortText + Cell::shortMax);
} // namespace rowdata

class RowData
{
public:
    explicit RowData(int columns = 0) : columns_(columns) {}

    int columnCount() const { return columns_; }
    // Only while there are no rows.
    void setColumnCount(int columns) { columns_ = columns; }
    qsizetype rowCount() const { return columns_ > 0 ? count_ / columns_ : 0; }

    QVariant value(qsizetype row, int col) const;
    bool isNull(qsizetype row, int col) const { return at(row * columns_ + col).kind == rowdata::Cell::Null; }
    void setValue(qsizetype row, int col, const QVariant &v);
    // Appends a row; missing values are NULL.
    void appendRow(const std::vector<QVariant> &row);

    // Appending cell by cell, row after row (the engines' readers).
    void reserve(qsizetype rows) { blocks_.reserve(size_t((rows * columns_ >> blockBits) + 1)); }
    void appendNull() { push(rowdata::Cell{}); }
    void appendInt(qint64 v) { append(rowdata::Cell::Int, v); } // read back as int
    void appendLong(qint64 v) { append(rowdata::Cell::Long, v); }
    void appendBool(bool v) { append(rowdata::Cell::Bool, v ? 1 : 0); }
    void appendDouble(double v)
    {
        rowdata::Cell c{};
        c.kind = rowdata::Cell::Double;
        c.d = v;
        push(c);
    }
    void appendText(const char *utf8, qsizetype size);
    // A date-time given by its digits yyyyMMddhhmmssfff; only valid ones (see dateDigits).
    void appendDate(qint64 digits) { append(rowdata::Cell::Date, digits); }
    void appendValue(const QVariant &v);

    // The digits of a date written "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" or with ".fff" (a "T"
    // may stand for the blank); -1 when the text is no such valid date.
    static qint64 dateDigits(const char *text, qsizetype size);
    // The local date-time of those digits.
    static QDateTime dateOfDigits(qint64 digits);

private:
    void append(rowdata::Cell::Kind kind, qint64 v)
    {
        rowdata::Cell c{};
        c.kind = kind;
        c.i = v;
        push(c);
    }
    void setCell(qsizetype index, const QVariant &v);

    // Cells live in blocks of a fixed size and texts in chunks: nothing is moved or copied
    // while a large result is read, and the memory of one result serves the next.
    static constexpr int blockBits = 12; // 4096 cells, 64 KiB
    static constexpr qsizetype blockSize = qsizetype(1) << blockBits;
    static constexpr int chunkBits = 16; // texts: 64 KiB chunks; a Text cell holds chunk << 16 | offset
    static constexpr qsizetype chunkSize = qsizetype(1) << chunkBits;

    rowdata::Cell &at(qsizetype index) { return blocks_[size_t(index >> blockBits)][index & (blockSize - 1)]; }
    const rowdata::Cell &at(qsizetype index) const
    {
        return blocks_[size_t(index >> blockBits)][index & (blockSize - 1)];
    }
    void push(const rowdata::Cell &c)
    {
        if ((count_ & (blockSize - 1)) == 0)
            blocks_.push_back(std::make_unique_for_overwrite<rowdata::Cell[]>(size_t(blockSize)));
        at(count_++) = c;
    }

    int columns_ = 0;
    qsizetype count_ = 0;
    std::vector<std::unique_ptr<rowdata::Cell[]>> blocks_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    qsizetype chunk_ = -1;    // the chunk short texts go into
    qsizetype chunkUsed_ = 0; // bytes of it used
    std::vector<QVariant> boxes_;
};

} // namespace db
