#pragma once
// The row-lock registry of the embedded engine. Each catalogue file has a lock file beside
// it ("CONTAB.mdf" → "CONTAB.mdf.locks"); a row lock is an advisory lock of the operating
// system on a range of that file, taken through an open file description of the connection
// (Linux "open file description" locks). So:
//   - two connections conflict, also two connections of one process;
//   - a connection that ends, or a process that dies, leaves no lock behind: the system
//     drops the locks of a file description when it is closed;
//   - nothing is written to take or release a lock, and readers never touch the registry.
//
// Layout of the lock file:
//   - holder records: 256 bytes at offset slot × 256 (slots 1 to 4095), written by the
//     connection that claimed the slot: process, catalogue and application (login@host);
//   - slot claims: one byte at 2^32 + slot, locked for as long as the connection lives;
//   - transactions that wrote under the undo log: one byte at 2^34 + (owner mod 2^30),
//     locked for as long as the transaction is open, so that a dead one can be told;
//   - transactions that wait on nobody (engine transactions): one byte at 2^35 + slot, locked
//     while the connection's transaction that holds locks here waits on no user, so that a
//     request its locks refuse can tell whether to wait for it;
//   - connections waiting for the catalogue file's writer: one byte at 2^37 + slot, locked while
//     the connection waits, so that a transaction that keeps the writer across its statements
//     lets it go at once (writerWanted);
//   - open groups of writes: one byte at 2^38 + slot, locked while the connection's edit
//     transaction keeps uncommitted writes in the file's write transaction, so that a reader
//     of another connection waits for them (groupOpenElsewhere) and reads them committed;
//   - rows: the range [row offset, row offset + slot) of the holder; the row offset is
//     2^40 + (table hash << 40) + key hash, so that every row of a table lies in one
//     2^40-byte range (a table-wide question is one range) and the length of the lock that
//     refuses a request names the holder's slot;
//   - whole tables: a transaction that claims many rows of one table claims the table
//     instead, the range [table offset, table offset + key space + slot), which covers every
//     row of it; its length, less the key space, names the holder's slot. The system keeps a
//     file's locks in one list that it walks for every new lock, so a transaction that held
//     each of thousands of rows by itself would cost the square of their number;
//   - a table around the rows of others: when other connections hold a few rows of the table,
//     the transaction claims the ranges between them instead (pieces of the table). A piece
//     is as long as its rows happen to span, so its length names nobody: the holder of a
//     table's pieces also locks one byte at 2^36 + (table number << 12) + slot, where a
//     refused request finds it (when a single connection holds pieces of that table).

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <optional>

namespace db
{

// The connection that holds a lock, as the lock report names it.
struct LockHolder {
    QString database;
    QString login;
    QString host;
    // Its transaction waits on nobody (a posting, a rebuild: an engine transaction), so that
    // another engine transaction may wait for it; a user's edit transaction may last as long
    // as the user takes, and is met with a refusal at once.
    bool waitsOnNobody = false;
    // The refused request waited this many seconds for the holder before it gave up (0:
    // refused at once). A holder that cannot be told has empty names.
    int waitedSeconds = 0;
};

// "login@host" (the application name the data layer gives its connections) split in two.
LockHolder holderFromApplication(const QString &database, const QString &application);

// Where the rows of a table, and one row of it, lie in a lock file.
quint64 tableLockOffset(const QString &table);
quint64 rowLockOffset(const QString &table, const QVariantList &key);
inline constexpr quint64 tableLockSpan = quint64(1) << 40;
// How many rows of one table a transaction claims one by one before it claims the table.
inline constexpr int rowClaimsBeforeTableClaim = 128;

// The registry of one catalogue as one connection sees it.
class RowLockFile
{
public:
    // Opens (creating it when missing) the lock file of `catalogueFile` (host path). The
    // catalogue and the application name are what other connections read about this one.
    RowLockFile(const QString &catalogueFile, const QString &catalogue, const QString &application);
    ~RowLockFile();
    RowLockFile(const RowLockFile &) = delete;
    RowLockFile &operator=(const RowLockFile &) = delete;

    static QString lockFileOf(const QString &catalogueFile);

    // Takes the lock of a row for this connection; false (and the holder, when it can be
    // told) when another connection holds it. Taking a lock this connection holds is true.
    // With `mayClaimTable`, once rowClaimsBeforeTableClaim rows of the table are held (and
    // again at every doubling of that number) the whole table is claimed when no other
    // connection holds a row of it; it then stays claimed until unlockAll.
    bool lock(quint64 offset, std::optional<LockHolder> &holder, bool mayClaimTable = false);
    // Drops one row lock of this connection (not one its table claim covers).
    void unlock(quint64 offset);
    // Drops every row and table lock of this connection.
    void unlockAll();
    // True when no other connection holds the row (or, with `span`, any row of the range).
    bool isFree(quint64 offset, std::optional<LockHolder> &holder, quint64 span = 1) const;
    // True when no other connection holds a row of any table, a table or a piece of one.
    bool noRowsOfOthers() const;
    bool holds(quint64 offset) const
    {
        return held_.contains(offset) || unseen_.contains(offset) || tables_.contains(tableOf(offset)) ||
               inPiece(offset);
    }
    // A row this connection's transaction inserted while it holds the catalogue file's writer,
    // into a table where no other connection held a row: until the writer is let go no other
    // connection sees the row or writes the table, so the row is held here without a lock of
    // its own (no call to the system per row) until lockUnseen, or unlockAll.
    void holdUnseen(quint64 offset) { unseen_.insert(offset); }
    // The rows held unseen are about to be seen (the transaction lets the writer go and keeps
    // its rows): each is locked as lock() locks a row. False, and the holder when it can be
    // told, when another connection holds one of them.
    bool lockUnseen(std::optional<LockHolder> &holder);
    // Marks (or unmarks) this connection's transaction as one that waits on nobody: a request
    // its locks refuse may wait for it (LockHolder::waitsOnNobody). Dropped with unlockAll.
    void markWaitsOnNobody(bool on);
    // Marks (or unmarks) this connection as waiting for the catalogue file's writer.
    void markWantsWriter(bool on);
    // Another connection waits for the catalogue file's writer (markWantsWriter).
    bool writerWanted() const;
    // Marks (or unmarks) this connection as keeping uncommitted writes in the file.
    void markGroupOpen(bool on);
    // Another connection keeps uncommitted writes in the file (markGroupOpen).
    bool groupOpenElsewhere() const;
    // This connection holds a row, a table or a piece of one: a writer kept waiting by its
    // transaction finds it named in the registry (otherTransactionOpen).
    bool holdsAnyLock() const { return !held_.isEmpty() || !tables_.isEmpty() || !pieces_.isEmpty(); }
    // This connection claimed the whole table (at tableLockOffset): every row of it is held
    // here until unlockAll, so no further claim of its rows can be refused.
    bool holdsTable(quint64 tableOffset) const { return tables_.contains(tableOffset); }
    // Claims the whole table (at tableLockOffset) at once, in one lock, when no other
    // connection holds a row of it; false, and nothing claimed, when one does. Held until
    // unlockAll.
    bool claimWholeTable(quint64 tableOffset);
    // The byte of a transaction that keeps an undo log: locked by its connection while the
    // transaction is open; free once it ended or its process died.
    void lockOwner(quint64 owner);
    void unlockOwner(quint64 owner);
    bool ownerAlive(quint64 owner) const;
    // The locks this connection holds in the registry: rows held one by one, whole tables and
    // pieces of tables.
    int heldCount() const;

    // Writes this connection's holder record now, so that it is listed among the catalogue's
    // connections before it takes any lock.
    void announce();
    // Names this connection anew (login@host once the user has logged in): its holder record,
    // when written, is written again.
    void relabel(const QString &application);
    // A connection that announced itself or took a lock, as its holder record names it.
    struct Entry {
        qint64 process = 0;
        QString catalogue;
        QString application; // login@host
    };
    // The live connections of the registry other than this one.
    QList<Entry> connections() const;
    // Another connection holds a row or table lock, or a transaction of its that wrote under
    // the undo log is open; `holder` names it when a lock tells who.
    bool otherTransactionOpen(std::optional<LockHolder> &holder) const;

private:
    static quint64 tableOf(quint64 offset);
    bool claimTable(quint64 table);
    // Claims the ranges of a table between the locks other connections hold in it (at most a
    // few of them); false when it claimed nothing.
    bool claimAround(quint64 table);
    bool inPiece(quint64 offset) const;
    // The connection that holds pieces of the table of `offset`, when exactly one does.
    std::optional<LockHolder> pieceHolder(quint64 offset) const;
    void claimSlot();
    void writeRecord();
    std::optional<LockHolder> holderOfSlot(qint64 slot) const;

    int fd_ = -1;
    int slot_ = 0; // 0: none claimed yet
    bool waitsOnNobody_ = false;
    bool wantsWriter_ = false;
    bool groupOpen_ = false;
    QString catalogue_;
    QString application_;
    QSet<quint64> held_;         // rows held one by one
    QSet<quint64> unseen_;       // rows inserted under the writer, held without a lock (holdUnseen)
    QSet<quint64> tables_;       // tables claimed whole
    QHash<quint64, int> rowsOf_; // rows held one by one, by table
    // pieces of tables claimed around others' rows: by table, each piece's end by its start
    QHash<quint64, QMap<quint64, quint64>> pieces_;
};

} // namespace db
