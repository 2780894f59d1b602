#pragma once
// The copy of a job or quote into the same or another year: a new header, numbered by the
// database (NUMERO = its NUMERO_DOC), dated the working day, open and in the first state,
// with the lines copied when asked, each line open again with its ordered quantity. Header
// and lines are written in one transaction on one connection: a copy that fails midway
// leaves nothing in the target tables. The copy carries no side rows (instalments, costs,
// lists, notes, parts, attachments).

#include <QString>
#include <functional>

namespace db
{
class Connection;
}

struct JobDuplicateRequest {
    QString sourceHeaders; // TBCom of the list's year
    QString sourceLines;   // TBComm
    QString targetHeaders; // the same, or the destination year's
    QString targetLines;
    qlonglong job = 0;
    bool withLines = true;
    bool quote = false;  // a quote keeps its lines' consumption figures and state
    QString date;        // the working date, as stored (ddmmyy)
    QString stateWord;   // EVASO of an open job
    QString operatore;   // the user
    bool calcOF = false; // the company's CalcOF
};

// The new header's NUMERO_DOC. `afterLine` (tests) runs after each line written, with its
// 1-based number; what it throws undoes the whole copy.
qlonglong duplicateJob(db::Connection &connection, const JobDuplicateRequest &request,
                       const std::function<void(int)> &afterLine = {});
