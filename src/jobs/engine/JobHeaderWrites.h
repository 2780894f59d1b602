#pragma once
// The writes of the job card that reach the job's lines, made on the connection that holds
// the job's header locked, inside its transaction: they are kept or undone with the header's
// own change. A line held by another connection fails the statement at once (the lock
// conflict) and the statement changes no line.

#include <QString>
#include <QVariant>

namespace db
{
class Connection;
}

// The lines of `job` in `linesTable` are open again: not fulfilled, the residual quantity
// back to the ordered one. The number of lines written.
long long reopenJobLines(db::Connection &connection, const QString &linesTable, const QVariant &job);

// The delivery date `date` (as stored, ddmmyy) on every line of `job` not fulfilled yet. The
// number of lines written.
long long carryJobDeliveryDate(db::Connection &connection, const QString &linesTable, const QVariant &job,
                               const QString &date);

// How many lines `job` has.
long long jobLineCount(db::Connection &connection, const QString &linesTable, const QVariant &job);
