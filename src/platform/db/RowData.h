#pragma once
// The rows a recordset holds, kept compactly: each row as one run of bytes, a cell being its
// kind in one byte and then its value (numbers as they are, texts as their UTF-8 bytes, dates as
// their digits); a value is made when it is read. Values of other kinds, and values the program
// writes into rows already read, are kept as they are. A fixed number of columns.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <cstring>
#include <memory>
#include <vector>

namespace db
{

class RowData
{
public:
    explicit RowData(int columns = 0) : columns_(columns) {}

    int columnCount() const { return columns_; }
    // Only while there are no rows.
    void setColumnCount(int columns) { columns_ = columns; }
    qsizetype rowCount() const { return columns_ > 0 ? count_ / columns_ : 0; }

    QVariant value(qsizetype row, int col) const;
    bool isNull(qsizetype row, int col) const;
    void setValue(qsizetype row, int col, const QVariant &v);
    // Appends a row; missing values are NULL.
    void appendRow(const std::vector<QVariant> &row);

    // Appending cell by cell, row after row (the engines' readers).
    void reserve(qsizetype rows) { starts_.reserve(size_t(rows)); }
    void appendNull() { *place(1) = Null; }
    void appendInt(qint64 v) { appendFixed(Int, qint32(v)); } // read back as int
    void appendLong(qint64 v) { appendFixed(Long, v); }
    void appendBool(bool v) { *place(1) = v ? True : False; }
    void appendDouble(double v) { appendFixed(Double, v); }
    void appendText(const char *utf8, qsizetype size);
    // A date-time given by its digits yyyyMMddhhmmssfff; only valid ones (see dateDigits).
    void appendDate(qint64 digits) { appendFixed(Date, digits); }
    void appendValue(const QVariant &v);

    // The digits of a date written "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" or with ".fff" (a "T"
    // may stand for the blank); -1 when the text is no such valid date.
    static qint64 dateDigits(const char *text, qsizetype size);
    // The local date-time of those digits.
    static QDateTime dateOfDigits(qint64 digits);

private:
    // The kind of a cell, its first byte.
    enum Kind : quint8 {
        Null,
        Int,       // 4 bytes
        Long,      // 8 bytes
        Double,    // 8 bytes
        False,     // a bool
        True,      // a bool
        ShortText, // length in 1 byte, then the bytes
        Text,      // length in 4 bytes, then the bytes
        Date,      // 8 bytes: the digits
        Boxed,     // 4 bytes: the index of the value in boxes_
    };
    static constexpr qsizetype shortTextMax = 255;
    // a longer text is kept as a value of its own (boxed), not in the rows' bytes
    static constexpr qsizetype textMax = 4096;

    template <typename T> void appendFixed(Kind kind, T v)
    {
        char *p = place(1 + qsizetype(sizeof v));
        *p = char(kind);
        memcpy(p + 1, &v, sizeof v);
    }
    // Room for `size` more bytes of the row being appended; a new row starts at the first cell.
    char *place(qsizetype size)
    {
        if (column_ == 0)
            startRow();
        if (++column_ == columns_)
            column_ = 0;
        ++count_;
        if (used_ + size > capacity_)
            grow(size);
        char *p = current_ + used_;
        used_ += size;
        return p;
    }
    void startRow();
    void grow(qsizetype size);
    const char *cellAt(qsizetype row, int col) const;
    void appendBoxed(const QVariant &v);

    // Rows live in chunks of bytes, each row whole in one chunk: nothing is moved or copied
    // while a large result is read.
    static constexpr qsizetype chunkSize = qsizetype(1) << 16;
    static constexpr qsizetype firstChunkSize = qsizetype(1) << 12;

    int columns_ = 0;
    qsizetype count_ = 0;              // cells appended
    int column_ = 0;                   // the column of the next cell appended
    std::vector<const char *> starts_; // where each row begins
    std::vector<std::unique_ptr<char[]>> chunks_;
    char *current_ = nullptr; // the chunk being filled
    qsizetype used_ = 0;      // bytes of it used
    qsizetype capacity_ = 0;  // its size
    std::vector<QVariant> boxes_;
    QHash<qsizetype, QVariant> written_; // cells written after they were read, by row * columns + column
    // the cell read last (a row's cells do not move once the row is whole)
    mutable qsizetype lastRow_ = -1;
    mutable int lastColumn_ = 0;
    mutable const char *lastCell_ = nullptr;
};

} // namespace db
