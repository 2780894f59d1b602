#pragma once
// The edit transactions whose writes share one write transaction of the engine (a group, see
// SqliteSession): each group commits a few milliseconds after its first write at the latest.
// A session that goes on working commits its group itself; the keeper, a thread of its own,
// commits the group of a session left idle meanwhile (its user editing a record, its thread
// waiting on something else), so that no group keeps a file's writer from other
// workstations, or its rows from their readers, for longer than that.

#include <QElapsedTimer>
#include <thread>
#include <vector>

namespace db
{

class SqliteSession;

class WriteGroupKeeper
{
public:
    // The group of `session` (run on the calling thread) was opened: committed once
    // `milliseconds` have passed, should the session be idle then.
    static void opened(SqliteSession *session, int milliseconds);
    // The group of `session` ended (committed or lost).
    static void closed(SqliteSession *session);
    // The sessions of the calling thread with an open group, `except` aside.
    static std::vector<SqliteSession *> ofThisThread(const SqliteSession *except);
    // Sessions with an open group, in the whole process (read without a lock).
    static int open();

private:
    // The keeper's thread: waits for the first group due, and commits it when its session is
    // idle (its connection not in use); a session in use commits its group itself once its
    // statement has ended, or is asked again a millisecond later.
    static void run();
};

} // namespace db
