#pragma once
// The recordset of the data layer: rows of one statement held in memory, moved through
// with a current position, searched, filtered, cloned and written back. A recordset opened
// on a single table (a plain "SELECT … FROM t …") is updatable: AddNew/Update/Delete write
// through to the database at once, identified by the table's key.
//
// Recordsets opened on a connection string run on a session of their own; recordsets
// opened on a Connection run on that connection's session and inside its transaction.

#include "platform/db/DbError.h"
#include "platform/db/FieldType.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db
{

class Connection;
class Session;
struct QueryResult;
struct RowStore;
enum class RowClaim;

enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum ObjectState { adStateClosed = 0, adStateOpen = 1 };
enum EditMode { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };
enum SearchDirection { adSearchForward = 1, adSearchBackward = -1 };
enum BookmarkEnum { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };
// Reasons passed to move-complete listeners.
enum EventReason {
    adRsnAddNew = 1,
    adRsnDelete = 2,
    adRsnUpdate = 3,
    adRsnUndoUpdate = 4,
    adRsnRequery = 7,
    adRsnMove = 10,
    adRsnMoveFirst = 12,
    adRsnMoveNext = 13,
    adRsnMovePrevious = 14,
    adRsnMoveLast = 15,
};

// Description of one column of a recordset.
struct ColumnInfo {
    QString name;
    int type = adVarWChar;
    int definedSize = 0;
    bool isAutoIncrement = false;
    bool hidden = false; // a key column the layer added to find the row again
};

class Recordset;

// One field of the current record. Reading a field with no current record throws 3021.
class Field
{
public:
    Field(Recordset *rs, int index) : rs_(rs), index_(index) {}
    QString Name() const;
    QVariant Value() const;
    void setValue(const QVariant &v);
    QVariant OriginalValue() const;
    int Type() const;
    int DefinedSize() const;
    int index() const { return index_; }
    // "ISAUTOINCREMENT" is the one dynamic property the routines read.
    QVariant Properties(const QString &name) const;
    bool isNull() const { return Value().isNull(); }
    QString text() const { return Value().toString(); }

private:
    Recordset *rs_;
    int index_;
};

class Fields
{
public:
    explicit Fields(Recordset *rs) : rs_(rs) {}
    int Count() const;
    Field Item(int index) const;
    Field Item(const QString &name) const;
    // a literal name: found again without being made a QString
    Field Item(QLatin1String name) const;
    Field operator[](int index) const { return Item(index); }
    Field operator[](const QString &name) const { return Item(name); }
    Field operator[](QLatin1String name) const { return Item(name); }
    int indexOf(const QString &name) const; // -1 when absent
    int indexOf(QLatin1String name) const;

private:
    Recordset *rs_;
};

class Recordset : public std::enable_shared_from_this<Recordset>
{
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // Opens on a connection string: the statement runs on a session of its own.
    void Open(const QString &source, const QString &connectionString, int cursorType = adOpenKeyset,
              int lockType = adLockOptimistic, const QVariantList &params = {});
    // Opens on an open connection: the statement runs on its session, inside its transaction.
    void Open(const QString &source, Connection &connection, int cursorType = adOpenKeyset,
              int lockType = adLockOptimistic, const QVariantList &params = {});
    // A detached recordset built from columns and rows (no database behind it).
    static std::shared_ptr<Recordset> fromRows(const QList<ColumnInfo> &columns, const QList<QVariantList> &rows);
    // The same from a statement's result.
    static std::shared_ptr<Recordset> fromResult(const QueryResult &result);

    void Close();
    int State() const;
    QString Source() const { return source_; }
    // The values bound to the statement's placeholders.
    QVariantList Parameters() const { return params_; }
    QString ActiveConnectionString() const { return connectionString_; }
    // The connection the recordset runs on: the connection it was opened on or, for one
    // opened on a connection string, a connection of its own that it keeps from then on.
    // A transaction begun there holds the recordset's reads and writes (the lock routines).
    std::shared_ptr<Connection> ActiveConnection();
    int CursorType() const { return cursorType_; }
    int LockType() const { return lockType_; }

    bool Eof() const;
    bool Bof() const;
    // Open and standing on a record (or on one being added): neither BOF nor EOF.
    bool hasCurrentRecord() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows, const QVariant &start = QVariant());
    int RecordCount() const;
    // 1-based position of the current record; adPosBOF/adPosEOF/adPosUnknown otherwise.
    int AbsolutePosition() const;
    void setAbsolutePosition(int position);
    // A bookmark names a record for as long as the recordset (and its clones) lives. Move and
    // Find take a bookmark or a BookmarkEnum value (an int) as their start.
    QVariant Bookmark() const;
    void setBookmark(const QVariant &bookmark);

    Fields fields() { return Fields(this); }
    Field operator[](const QString &name) { return Fields(this).Item(name); }
    Field operator[](int index) { return Fields(this).Item(index); }
    Field operator[](QLatin1String name) { return Fields(this).Item(name); }
    QVariant value(const QString &name) { return Fields(this).Item(name).Value(); }
    QVariant value(QLatin1String name) { return Fields(this).Item(name).Value(); }

    // The key of the current record (its table's key columns), which names the record also
    // after a Requery; empty when there is no current record or the recordset has no table.
    QVariantList recordKey() const;
    // Moves to the record of that key; false (and no move) when there is none.
    bool seekKey(const QVariantList &key);

    // Find: criterion "FIELD op value" with op one of = <> < > <= >= LIKE; text values
    // in single quotes, dates in #…#; LIKE takes * or % as wildcard at the end.
    void Find(const QString &criteria, int skipRecords = 0, int direction = adSearchForward,
              const QVariant &start = QVariant());
    // Filter: criteria joined by AND/OR; an empty text removes the filter.
    void setFilter(const QString &criteria);
    QString Filter() const { return filter_; }
    // Sort: "FIELD [ASC|DESC], …"; empty restores the order of the statement.
    void setSort(const QString &sort);
    QString Sort() const { return sort_; }

    // A clone shares the rows (and their changes) and has its own position.
    std::shared_ptr<Recordset> Clone();
    // A detached copy of the rows as they are now (a recordset saved and reopened).
    std::shared_ptr<Recordset> detachedCopy() const;
    void Requery();

    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    int EditMode() const { return editMode_; }

    // Locks the current record for the transaction of the recordset's connection and reads it
    // again, so that it shows what is stored once the lock is held; nothing is written. The
    // lock conflict when another connection holds it; adErrRowNotFound when it is gone.
    void LockCurrent();

    // Column descriptions, hidden key columns excluded.
    QList<ColumnInfo> columns() const;
    // The table a write goes to; empty when the recordset is not updatable.
    QString baseTable() const;

    // Listeners of move-complete (reason) and of changes of the rows; the data control
    // stand-in uses them. The returned id removes the listener.
    int addMoveListener(std::function<void(int reason)> listener);
    void removeMoveListener(int id);

private:
    friend class Field;
    friend class Fields;
    friend struct RecordsetAccess;

    void setStore(std::shared_ptr<RowStore> store);
    int viewIndexOf(const QVariant &bookmark) const;
    int startIndex(const QVariant &start) const;
    void rowAppended(int row);
    void ensureOpen() const;
    void ensureCurrent() const;
    int currentRow() const; // index into the store, -1 when none
    void rebuildView();
    void notifyMove(int reason);
    void openOn(const std::shared_ptr<Session> &session, const QString &source, int cursorType, int lockType,
                const QVariantList &params);
    std::shared_ptr<Session> writeSession() const;
    void leaveEdit();
    void claimForWrite(Session &session, const QVariantList &key, RowClaim inside) const;
    QString writeTag(Session &session) const;
    QString lockTag(const Session &session) const;
    QueryResult writeByKey(Session &session, const QString &sql, const QVariantList &values,
                           const QVariantList &key) const;
    void writeInsert();
    void writeUpdate(int row);
    QVariantList keyValues(int row) const;
    void moveTo(int viewIndex, int reason);

    std::shared_ptr<RowStore> store_;
    std::vector<int> view_; // store rows visible through filter and sort, in order
    int viewDeletions_ = 0; // the store's deletions when the view was built
    int pos_ = -1;          // index into view_; -1 BOF, view_.size() EOF
    int editMode_ = adEditNone;
    std::vector<QVariant> editBuffer_;
    std::vector<bool> editChanged_;
    QString source_;
    QString connectionString_;
    QString filter_;
    QString sort_;
    QVariantList params_;
    int cursorType_ = adOpenKeyset;
    int lockType_ = adLockOptimistic;
    bool open_ = false;
    bool adding_ = false;
    std::weak_ptr<Session> connectionSession_;     // set when opened on a Connection
    std::weak_ptr<Errors> connectionErrors_;       // that connection's Errors collection
    std::shared_ptr<Connection> activeConnection_; // kept once asked for
    template <typename F> void reported(F &&write);
    std::vector<std::pair<int, std::function<void(int)>>> listeners_;
    int nextListenerId_ = 1;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace db
