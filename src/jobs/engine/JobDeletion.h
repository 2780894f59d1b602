#pragma once
// The deletion of a job or quote with everything that hangs on it, in one transaction on the
// connection given: the header is locked first; a job that a production launch of its year
// refers to (tbLancc, TIPO 'C', RIFCOMM, the year of DATADOC) is refused and nothing is
// deleted; otherwise the job's picking lists, costs, instalments and line parts (jobs only),
// its product notes (jobs: TIPO Null or blank; quotes: TIPO 'P'), its attachment rows, its
// lines and last its header are deleted. A row held by another connection fails the whole
// deletion with the lock conflict, and nothing is removed. The attachment files the system
// owns go only after the commit, and only those inside the company's documents folder that
// no other attachment row names.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db
{
class Connection;
}

struct JobDeletionRequest {
    QString headers;  // TBCom
    QString lines;    // TBComm
    QString yy;       // the year of the tables
    QString ownerKey; // TBDocc: "C" or "P" and yy
    qlonglong job = 0;
    bool quote = false;
    QString produz;          // connection string of the company's PRODUZ (launches)
};

struct JobDeletionResult {
    bool deleted = false;
    QVariant launch;             // the launch that refers to the job, when refused
    QStringList filesNotRemoved; // owned files that could not be removed after the commit
};

// Throws the database's error (the lock conflict among them) after rolling back.
JobDeletionResult deleteJob(db::Connection &connection, const JobDeletionRequest &request);
