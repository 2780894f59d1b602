#pragma once
// A restore that replaces several catalogue files of the embedded engine as one unit, and what
// becomes of one that stopped halfway (the process killed, the machine switched off).
//
// The restore works in a folder of its own, its work folder: the checked copies of the backups,
// the catalogues as they were (kept aside) and its journal, a small text file written to the
// disk, with every copy and every file kept aside, before the first catalogue changes. The
// journal names each catalogue with the size and digest of its copy and of the file kept aside.
// The process that runs the restore holds the work folder (a lock the system drops with the
// process) for as long as it runs. A work folder found with its journal and nobody holding it
// is a restore that stopped while it replaced the catalogues: it is finished when every copy is
// there as the journal names it, else undone from the files kept aside, and the folder goes. A
// work folder without a journal belongs to a restore that changed nothing and is removed.

#include "platform/db/Session.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace db
{

// One catalogue of a restore.
struct RestoreJournalEntry {
    SessionTarget target; // the catalogue (its name and stored file)
    bool existed = true;  // false: the restore makes it, and its undoing removes it
    QString copy;         // host path of the checked copy of its backup, in the work folder
    QString kept;         // host path of the catalogue as it was, in the work folder (when it existed)
};

// Puts the content of the database file `from` (a host path) in place of the catalogue's, in
// one write transaction of the catalogue's file; a catalogue without a file gets one.
void replaceCatalogueContent(const SessionTarget &target, const QString &from);

// The work folder of a restore, held by this process for as long as the object lives.
class RestoreWork
{
public:
    // Takes the folder `path`, made when missing. Refused (the lock conflict, naming the
    // process) while another process holds it; a restore that another process left stopped
    // in it is settled first, and the rest of the folder emptied.
    explicit RestoreWork(const QString &path);
    // Lets the folder go: removed, unless its journal still asks the next start to settle it.
    ~RestoreWork();
    RestoreWork(const RestoreWork &) = delete;
    RestoreWork &operator=(const RestoreWork &) = delete;

    const QString &path() const { return path_; }
    // Writes the journal of `entries`, their copies and the files kept aside written to the
    // disk first: from here on the catalogues are replaced as a unit, also across a crash.
    void begin(const QList<RestoreJournalEntry> &entries);
    // The restore is to be undone: recorded before the first catalogue is put back as it was,
    // so that a crash meanwhile undoes it too.
    void decideUndo();
    // Every catalogue is in its final state: the journal goes (then the folder with the object).
    // Refused, naming the journal, when it cannot be removed.
    void end();

private:
    QString path_;
    int holder_ = -1;
    QList<RestoreJournalEntry> entries_;
};

// What became of a restore found stopped.
enum class RestoreOutcome {
    Finished,   // every catalogue now holds the backup
    Undone,     // every catalogue is again as it was before the restore
    InProgress, // another process is running it: nothing was done
    Failed,     // neither could be done: the work folder stays as it was found
};
struct InterruptedRestore {
    QString workFolder;
    RestoreOutcome outcome = RestoreOutcome::Failed;
    QStringList catalogues;
    qint64 process = 0; // InProgress: the process that runs it (0 when it cannot be told)
    QString problem;    // Failed: why
    // Finished or Undone, but its journal (this host path) could not be removed: the work folder
    // stays as it is, and nothing may go on with the catalogues until the journal is removed
    // (the next start would settle the restore again, over whatever was done since).
    QString journalLeft;
};

// Settles every restore whose work folder ("….restore") is in `folder` (the backups' folder)
// and tells what became of each one that had begun to replace its catalogues; a work folder
// without a journal and without a holder is removed without a word. Runs before any catalogue
// is opened.
QList<InterruptedRestore> settleInterruptedRestores(const QString &folder);

} // namespace db
