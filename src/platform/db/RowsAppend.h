#pragma once
// Many rows written into one table: what a rebuild or a posting of many rows uses instead
// of one statement a row. Each engine writes them its fastest way (Session::appendRows);
// by default as multi-row INSERT statements, as many rows to a statement as the engines'
// limit on bound values allows.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db
{

class Session;

class RowsAppend
{
public:
    virtual ~RowsAppend() = default;
    // One row: a value for each column, in the columns' order.
    virtual void add(const QVariantList &row) = 0;
    // Writes the rows still held: every row added is written when it returns. A failure of
    // any row is thrown by add() or, at the latest, here.
    virtual void finish() = 0;
};

// The rows as multi-row INSERT statements run on the session, a statement each time one is
// full and the last one at finish().
class StatementRowsAppend : public RowsAppend
{
public:
    StatementRowsAppend(Session &session, const QString &table, const QStringList &columns);
    void add(const QVariantList &row) override;
    void finish() override;

    // The bound values one statement may carry: below both engines' limits (32766 values on
    // the embedded engine; on the server engine the client library refuses a statement's
    // description longer than 30,000 bytes, four bytes a value, so at most 7,500 values).
    static constexpr qsizetype maxValues = 7000;

protected:
    // Writes the rows held as one statement and holds none.
    void writeHeld();

    Session &session_;
    QString table_;
    QStringList columns_;
    qsizetype rowsPerStatement_ = 1;
    QVariantList held_; // the values of the rows held, row after row
    qsizetype heldRows_ = 0;

private:
    QString head_, marks_, full_; // "INSERT INTO t (…) VALUES ", "(?, …)", a full statement
};

} // namespace db
