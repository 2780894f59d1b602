#pragma once
// The deletion of one line of a job: an article line first gives its ordered quantity back
// to the article's production commitments, and the commitment and the deletion are one
// transaction: a line held elsewhere, or a commitment that cannot be written, leaves both as
// they were.

#include <QString>
#include <functional>

namespace db
{
class Connection;
}

// The change of an article's production commitments for a job line, written on the
// deletion's connection inside its transaction: the job, the article and the quantity
// (negative: given back). The production engine hands it in; without one there are no
// commitments to change.
using JobCommitmentChange =
    std::function<void(db::Connection &connection, qlonglong job, qlonglong article, double quantity)>;
void setJobCommitmentChange(JobCommitmentChange change);
const JobCommitmentChange &jobCommitmentChange();

// Deletes the line `sqz` of `linesTable`. Throws the database's error (the lock conflict
// among them) after rolling back.
void deleteJobLine(db::Connection &connection, const QString &linesTable, qlonglong sqz);
