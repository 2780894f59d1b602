#pragma once
// The information feed of the task monitor: an information server publishes the file
// `Info_Center.dat`, which the monitor downloads into the shared TEMP folder at the end of
// each refresh cycle and turns into rows of the task store: news, links, notices, templates
// of the tips, per company or for everybody. A status row tells whether the information
// centre was reached.
//
// The file is outside input: it is read strictly, as data only. Nothing in it is run or
// opened here, every value goes into the store bound, and a line that is not exactly a
// record ends the reading in the error box showing the line. Its form:
//
//   lines 1 to 3   ignored
//   line 4         the version line: first character the major, third the minor number
//   then           records, "#" comments and ">" company records, to the end
//
//   record:   description;address;SW;TIPO_0;TIPO;PRIORITY;ddmmyy
//   company:  >company name<record       (used only for the company chosen at login)

#include "monitor/engine/MonitorAddresses.h"
#include "monitor/engine/TaskStore.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db
{
class Connection;
}

// One record of the file.
struct FeedRecord {
    QString description; // trimmed, apostrophes typographic
    QString path;        // trimmed
    int program = 0;
    int templateNumber = 0;
    int kind = 0;
    int priority = 0;
    QString expiry; // six digits in the installation's order
};

// What one line of the file holds: nothing (a comment, a blank line, another company's
// line), a record, or a line that is not one (with the reason).
struct FeedLine {
    enum Kind { Nothing, Record, Malformed } kind = Nothing;
    FeedRecord record;
    QString reason;
};

// Reads a line after the version line. On "US" installations the expiry's day and month are
// swapped; an expiry that is not a six-digit date becomes the working date.
FeedLine readFeedLine(const QString &line, const TaskScope &scope);

// The host path of the user's local copy: the shared TEMP folder's "Info_Center" + the
// user's number + ".dat" ("Info_Center.dat" for ADMIN, the administrator's file, which is
// also the file of the simulation).
QString infoCenterFile(const TaskScope &scope);

// Reads the file at the host path into the store: -1 when it existed and was read to its
// end, 0 otherwise (a malformed line is shown in the error box; the rows added before it
// stay). A record already in the store, or twice in the file, is added once; a listed
// record that expired before the working date is skipped; templates are added whatever
// their expiry. For the family's main program a version other than the program's adds the
// new-version row.
short Info_Center_File(const QString &path, const TaskScope &scope, const MonitorAddresses &addresses);

// The download and the reading: unless `dayDone` (the daily part of the cycle was skipped:
// the file on disk is read again) and unless simulating, the local copy is replaced by the
// server's file; a failed download, or no server address, ends with 0. `downloadedAt`
// receives the time of a download. -1 when the file was read.
short Info_Center(bool dayDone, bool simulation, const TaskScope &scope, const MonitorAddresses &addresses,
                  std::optional<QDateTime> &downloadedAt);

// The simulation reads the administrator's hand-made copy instead of downloading: allowed
// for ADMIN alone, and only while that file exists.
bool simulationAllowed(const TaskScope &scope);

// The status row of the cycle: the connected text (dictionary entry 9139) when the file was
// read, else message 597 and " (CI)". The user's previous status row of the company is
// replaced by the new one (none is written while simulating). Returns the whole text.
QString writeStatusRow(db::Connection &connection, const TaskScope &scope, bool fileRead, bool simulation,
                       const MonitorAddresses &addresses);
