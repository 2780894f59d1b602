#include "platform/db/RowLocks.h"

#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace db
{

namespace
{

const QString registrySource = QStringLiteral("Zavro Lock Registry");

constexpr qint64 recordSize = 256;
constexpr int maxSlot = 4095;
constexpr qint64 slotClaimBase = qint64(1) << 32;
constexpr quint64 rowBase = quint64(1) << 40;
constexpr quint64 ownerBase = quint64(1) << 34;
constexpr quint64 ownerSpan = quint64(1) << 30;
constexpr quint64 waitsOnNobodyBase = quint64(1) << 35;   // one byte per slot
constexpr quint64 keySpace = tableLockSpan - 2 * maxSlot; // a lock never runs into the next table
constexpr quint64 pieceNameBase = quint64(1) << 36;
constexpr quint64 wantsWriterBase = quint64(1) << 37; // one byte per slot
constexpr quint64 groupOpenBase = quint64(1) << 38;   // one byte per slot
constexpr quint64 pieceNameSpan = 4096;               // one byte per slot, per table
// Other connections' rows a table may hold for a transaction to claim the ranges around them.
constexpr int maxPieceHoles = 32;
const QByteArray recordMagic = QByteArrayLiteral("ZLK1");

// FNV-1a followed by the finaliser of splitmix64: the same 64 bits in every process.
quint64 hashBytes(const QByteArray &bytes)
{
    quint64 h = 14695981039346656037ULL;
    for (const char c : bytes) {
        h ^= quint64(quint8(c));
        h *= 1099511628211ULL;
    }
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

// A key value as the same text whatever type it was read as (7, 7.0 and "7" of a numeric
// column are one row).
QByteArray valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QByteArrayLiteral("\x01N");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (d == double(qint64(d)) && d > -9.0e15 && d < 9.0e15)
            return QByteArray::number(qint64(d));
        return QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
    case QMetaType::QByteArray:
        return v.toByteArray().toHex();
    default:
        return v.toString().toUtf8();
    }
}

int fileLock(int fd, int command, short type, qint64 start, qint64 length, struct flock *result = nullptr)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    fl.l_pid = 0; // required by the open-file-description commands
    int rc;
    do {
        rc = ::fcntl(fd, command, &fl);
    } while (rc == -1 && errno == EINTR);
    if (result)
        *result = fl;
    return rc;
}

bool refusedByOther(int error)
{
    return error == EAGAIN || error == EACCES;
}

[[noreturn]] void registryFailure(const QString &what)
{
    throw DbException(adErrGeneralFailure, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)),
                      registrySource, QStringLiteral("08S01"));
}

} // namespace

LockHolder holderFromApplication(const QString &database, const QString &application)
{
    LockHolder h;
    h.database = database;
    const qsizetype at = application.lastIndexOf(u'@');
    h.login = at < 0 ? application : application.left(at);
    h.host = at < 0 ? QString() : application.mid(at + 1);
    return h;
}

namespace
{

// The table's name as the registry hashes it and its lock's place, kept for the table named
// last: a statement's rows all name the same one.
struct TableName {
    QString table;
    QByteArray folded;
    quint64 offset = 0;
};

const TableName &tableNameOf(const QString &table)
{
    thread_local TableName last;
    if (last.folded.isEmpty() || last.table != table) {
        last.table = table;
        last.folded = table.toLower().toUtf8();
        last.offset = rowBase + ((hashBytes(last.folded) >> 42) << 40); // 22 bits of the name
    }
    return last;
}

} // namespace

quint64 tableLockOffset(const QString &table)
{
    return tableNameOf(table).offset;
}

quint64 rowLockOffset(const QString &table, const QVariantList &key)
{
    const TableName &name = tableNameOf(table);
    QByteArray text;
    text.reserve(name.folded.size() + 24 * key.size());
    text.append(name.folded);
    for (const QVariant &v : key) {
        text.append('\x1f');
        text.append(valueText(v));
    }
    return name.offset + hashBytes(text) % keySpace;
}

QString RowLockFile::lockFileOf(const QString &catalogueFile)
{
    return catalogueFile + QStringLiteral(".locks");
}

namespace
{
// How many groups of writes are open on a lock file's catalogue, shared by every process that
// maps the file: the first four bytes of the file (the record area of slot 0, which no
// connection claims). A reader asks the registry whether a group is open only when the count
// is not 0; a count left by a process killed with a group open only makes its readers ask.
// Each lock file is mapped once per process, through an open file of its own (the mapping
// keeps its file open, which must not be the one whose locks go when the registry is closed).
struct GroupCounts {
    std::mutex mutex;
    QHash<QPair<quint64, quint64>, std::atomic<quint32> *> byInode; // a file made anew is mapped anew
    QHash<const RowLockFile *, std::atomic<quint32> *> byFile;
};
GroupCounts &groupCounts()
{
    static GroupCounts *const counts = new GroupCounts; // mappings live as long as the process
    return *counts;
}
std::atomic<quint32> *groupCountOf(const RowLockFile *file)
{
    GroupCounts &counts = groupCounts();
    std::lock_guard<std::mutex> guard(counts.mutex);
    return counts.byFile.value(file);
}
static_assert(std::atomic<quint32>::is_always_lock_free);
} // namespace

RowLockFile::RowLockFile(const QString &catalogueFile, const QString &catalogue, const QString &application)
    : catalogue_(catalogue), application_(application)
{
    const QByteArray path = lockFileOf(catalogueFile).toLocal8Bit();
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        registryFailure(QStringLiteral("Cannot open the lock registry of %1").arg(catalogue));
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        return; // the registry is asked at every read
    const QPair<quint64, quint64> inode{quint64(st.st_dev), quint64(st.st_ino)};
    GroupCounts &counts = groupCounts();
    std::lock_guard<std::mutex> guard(counts.mutex);
    std::atomic<quint32> *count = counts.byInode.value(inode);
    if (!count) {
        // the very file of fd_, opened anew (its own description)
        const QByteArray same = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd_);
        const int fd = ::open(same.constData(), O_RDWR | O_CLOEXEC);
        // the file only grows (its records lie further on)
        if (fd >= 0 && ::posix_fallocate(fd, 0, recordSize) == 0) {
            void *map = ::mmap(nullptr, size_t(recordSize), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED)
                count = counts.byInode.insert(inode, static_cast<std::atomic<quint32> *>(map)).value();
        }
        if (fd >= 0)
            ::close(fd);
    }
    // none: the registry is asked at every read
    if (count)
        counts.byFile.insert(this, count);
}

RowLockFile::~RowLockFile()
{
    if (groupOpen_) {
        if (std::atomic<quint32> *count = groupCountOf(this))
            count->fetch_sub(1);
    }
    {
        GroupCounts &counts = groupCounts();
        std::lock_guard<std::mutex> guard(counts.mutex);
        counts.byFile.remove(this);
    }
    if (fd_ >= 0)
        ::close(fd_); // the system drops every lock of this description with it
}

void RowLockFile::claimSlot()
{
    static std::atomic<quint32> claims{0};
    const quint32 start = (quint32(QCoreApplication::applicationPid()) * 2654435761U + claims++) % maxSlot;
    for (int i = 0; i < maxSlot; ++i) {
        const int slot = 1 + int((start + quint32(i)) % maxSlot);
        if (fileLock(fd_, F_OFD_SETLK, F_WRLCK, slotClaimBase + slot, 1) == 0) {
            slot_ = slot;
            writeRecord();
            return;
        }
        if (!refusedByOther(errno))
            registryFailure(QStringLiteral("Cannot claim a place in the lock registry of %1").arg(catalogue_));
    }
    throw DbException(
        adErrGeneralFailure,
        QStringLiteral("The lock registry of %1 is full: too many connections hold locks.").arg(catalogue_),
        registrySource, QStringLiteral("08S01"));
}

void RowLockFile::writeRecord()
{
    QByteArray record = recordMagic + '\t' + QByteArray::number(QCoreApplication::applicationPid()) + '\t' +
                        catalogue_.toUtf8() + '\t' + application_.toUtf8();
    record = record.left(int(recordSize) - 2) + '\n';
    record.append(QByteArray(int(recordSize) - record.size(), '\0'));
    // a holder that cannot be described still locks: the report then names nobody
    (void)!::pwrite(fd_, record.constData(), size_t(record.size()), off_t(slot_) * recordSize);
}

void RowLockFile::relabel(const QString &application)
{
    application_ = application;
    if (slot_ != 0)
        writeRecord();
}

std::optional<LockHolder> RowLockFile::holderOfSlot(qint64 slot) const
{
    if (slot < 1 || slot > maxSlot)
        return std::nullopt;
    char buffer[recordSize];
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, off_t(slot) * recordSize);
    if (n <= 0)
        return std::nullopt;
    QByteArray record(buffer, int(n));
    record.truncate(record.indexOf('\n')); // no line end: a record not (yet) written
    if (record.isEmpty())
        return std::nullopt;
    const QList<QByteArray> parts = record.split('\t');
    if (parts.size() < 4 || parts[0] != recordMagic)
        return std::nullopt;
    LockHolder holder = holderFromApplication(QString::fromUtf8(parts[2]), QString::fromUtf8(parts[3]));
    struct flock fl;
    holder.waitsOnNobody =
        fileLock(fd_, F_OFD_GETLK, F_WRLCK, qint64(waitsOnNobodyBase) + slot, 1, &fl) == 0 && fl.l_type != F_UNLCK;
    return holder;
}

namespace
{
// Locks (or lets go) the byte of `slot` among the marks at `base`.
void markSlot(int fd, quint64 base, int slot, bool on, const QString &catalogue)
{
    if (fileLock(fd, F_OFD_SETLK, on ? F_WRLCK : F_UNLCK, qint64(base) + slot, 1) != 0 && on)
        registryFailure(QStringLiteral("Cannot mark a connection in the lock registry of %1").arg(catalogue));
}

// Another connection holds a mark at `base` (this connection's own marks conflict with none
// of its own questions).
bool otherSlotMarked(int fd, quint64 base, const QString &catalogue)
{
    struct flock fl;
    if (fileLock(fd, F_OFD_GETLK, F_WRLCK, qint64(base), maxSlot + 1, &fl) != 0)
        registryFailure(QStringLiteral("Cannot read the lock registry of %1").arg(catalogue));
    return fl.l_type != F_UNLCK;
}
} // namespace

void RowLockFile::markWaitsOnNobody(bool on)
{
    if (on == waitsOnNobody_)
        return;
    if (on && slot_ == 0)
        claimSlot();
    markSlot(fd_, waitsOnNobodyBase, slot_, on, catalogue_);
    waitsOnNobody_ = on;
}

void RowLockFile::markWantsWriter(bool on)
{
    if (on == wantsWriter_)
        return;
    if (on && slot_ == 0)
        claimSlot();
    markSlot(fd_, wantsWriterBase, slot_, on, catalogue_);
    wantsWriter_ = on;
}

bool RowLockFile::writerWanted() const
{
    return otherSlotMarked(fd_, wantsWriterBase, catalogue_);
}

void RowLockFile::markGroupOpen(bool on)
{
    if (on == groupOpen_)
        return;
    if (on && slot_ == 0)
        claimSlot();
    markSlot(fd_, groupOpenBase, slot_, on, catalogue_);
    groupOpen_ = on;
    // counted after the mark is taken, and no more once it is let go
    if (std::atomic<quint32> *count = groupCountOf(this)) {
        if (on)
            count->fetch_add(1);
        else
            count->fetch_sub(1);
    }
}

bool RowLockFile::groupOpenElsewhere() const
{
    if (const std::atomic<quint32> *count = groupCountOf(this); count && count->load() == (groupOpen_ ? 1U : 0U))
        return false;
    return otherSlotMarked(fd_, groupOpenBase, catalogue_);
}

quint64 RowLockFile::tableOf(quint64 offset)
{
    return offset < rowBase ? offset : rowBase + ((offset - rowBase) & ~(tableLockSpan - 1));
}

namespace
{
// Where the holders of a table's pieces put their names (one byte per slot).
quint64 pieceNameOffset(quint64 table)
{
    return pieceNameBase + ((table - rowBase) >> 40) * pieceNameSpan;
}
} // namespace

bool RowLockFile::inPiece(quint64 offset) const
{
    const auto table = pieces_.constFind(tableOf(offset));
    if (table == pieces_.cend())
        return false;
    auto it = table->upperBound(offset);
    if (it == table->cbegin())
        return false;
    --it;
    return offset < it.value();
}

int RowLockFile::heldCount() const
{
    qsizetype n = held_.size() + tables_.size();
    for (const auto &p : pieces_)
        n += p.size();
    return int(n);
}

bool RowLockFile::lock(quint64 offset, std::optional<LockHolder> &holder, bool mayClaimTable)
{
    const quint64 table = tableOf(offset);
    if (held_.contains(offset) || tables_.contains(table) || inPiece(offset))
        return true;
    if (slot_ == 0)
        claimSlot();
    // a holder that lets the row go between the refusal and the question about it leaves it
    // free: the row is asked for again, a few times at most, so that a refusal names the holder
    for (int ask = 0;; ++ask) {
        if (fileLock(fd_, F_OFD_SETLK, F_WRLCK, qint64(offset), slot_) == 0) {
            held_.insert(offset);
            const int rows = ++rowsOf_[table];
            // tried again at each doubling of the rows, so that the tries on a table another
            // connection keeps a row of cost no more than the rows claimed meanwhile
            if (mayClaimTable && rows >= rowClaimsBeforeTableClaim && (rows & (rows - 1)) == 0 && !claimTable(table))
                claimAround(table);
            return true;
        }
        if (!refusedByOther(errno))
            registryFailure(QStringLiteral("Cannot take a row lock in the registry of %1").arg(catalogue_));
        if (!isFree(offset, holder) || ask == 2)
            return false;
    }
}

bool RowLockFile::claimWholeTable(quint64 tableOffset)
{
    if (tables_.contains(tableOffset))
        return true;
    if (slot_ == 0)
        claimSlot();
    return claimTable(tableOffset);
}

// Claims every row of a table in one lock, which takes the place of this connection's locks of
// its rows; false when another connection holds a row of it.
bool RowLockFile::claimTable(quint64 table)
{
    if (fileLock(fd_, F_OFD_SETLK, F_WRLCK, qint64(table), qint64(keySpace) + slot_) != 0) {
        if (!refusedByOther(errno))
            registryFailure(QStringLiteral("Cannot claim a table in the lock registry of %1").arg(catalogue_));
        return false;
    }
    tables_.insert(table);
    rowsOf_.remove(table);
    held_.removeIf([table](quint64 offset) { return tableOf(offset) == table; });
    return true;
}

// Claims the ranges of a table that lie between the locks of other connections, each in one
// lock that takes the place of this connection's locks of the rows in it, and puts this
// connection's name where a request refused by one of them finds it. A range another
// connection locked a row in meanwhile stays unclaimed (its rows go on one by one).
bool RowLockFile::claimAround(quint64 table)
{
    const quint64 end = table + keySpace + quint64(slot_);
    QList<std::pair<quint64, quint64>> ranges;
    quint64 cursor = table;
    int holes = 0;
    while (cursor < end) {
        // the lowest lock of another connection in [cursor, end): a lock found there, then
        // the part below it asked again until nothing lies below
        std::optional<std::pair<quint64, quint64>> lowest;
        quint64 below = end;
        for (;;) {
            struct flock fl;
            if (fileLock(fd_, F_OFD_GETLK, F_WRLCK, qint64(cursor), qint64(below - cursor), &fl) != 0)
                registryFailure(QStringLiteral("Cannot read the lock registry of %1").arg(catalogue_));
            if (fl.l_type == F_UNLCK)
                break;
            const quint64 start = quint64(fl.l_start);
            lowest = {start, fl.l_len == 0 ? end : start + quint64(fl.l_len)};
            if (start <= cursor)
                break;
            below = start;
        }
        if (!lowest) {
            ranges.append({cursor, end});
            break;
        }
        if (++holes > maxPieceHoles)
            return false;
        if (lowest->first > cursor)
            ranges.append({cursor, lowest->first});
        cursor = qMax(cursor, lowest->second);
    }
    const quint64 name = pieceNameOffset(table) + quint64(slot_);
    if (fileLock(fd_, F_OFD_SETLK, F_WRLCK, qint64(name), 1) != 0)
        registryFailure(QStringLiteral("Cannot claim a table in the lock registry of %1").arg(catalogue_));
    QMap<quint64, quint64> &pieces = pieces_[table];
    for (const auto &[start, stop] : ranges) {
        if (fileLock(fd_, F_OFD_SETLK, F_WRLCK, qint64(start), qint64(stop - start)) == 0)
            pieces.insert(start, stop);
        else if (!refusedByOther(errno))
            registryFailure(QStringLiteral("Cannot claim a table in the lock registry of %1").arg(catalogue_));
    }
    if (pieces.isEmpty()) {
        pieces_.remove(table);
        fileLock(fd_, F_OFD_SETLK, F_UNLCK, qint64(name), 1);
        return false;
    }
    // the rows held one by one inside the pieces are held by them now
    held_.removeIf([&](quint64 offset) {
        if (tableOf(offset) != table || !inPiece(offset))
            return false;
        --rowsOf_[table];
        return true;
    });
    return true;
}

std::optional<LockHolder> RowLockFile::pieceHolder(quint64 offset) const
{
    const quint64 base = pieceNameOffset(tableOf(offset));
    const auto nameAt = [&](quint64 from, quint64 to) -> qint64 {
        if (to <= from)
            return 0;
        struct flock fl;
        if (fileLock(fd_, F_OFD_GETLK, F_WRLCK, qint64(from), qint64(to - from), &fl) != 0)
            registryFailure(QStringLiteral("Cannot read the lock registry of %1").arg(catalogue_));
        return fl.l_type == F_UNLCK ? 0 : qint64(quint64(fl.l_start) - base);
    };
    const qint64 slot = nameAt(base, base + pieceNameSpan);
    // another holder of pieces of the table: which one holds the row cannot be told
    if (slot <= 0 || nameAt(base, base + quint64(slot)) != 0 ||
        nameAt(base + quint64(slot) + 1, base + pieceNameSpan) != 0)
        return std::nullopt;
    return holderOfSlot(slot);
}

void RowLockFile::unlock(quint64 offset)
{
    if (!held_.remove(offset))
        return;
    auto rows = rowsOf_.find(tableOf(offset));
    if (rows != rowsOf_.end() && --*rows <= 0)
        rowsOf_.erase(rows);
    fileLock(fd_, F_OFD_SETLK, F_UNLCK, qint64(offset), slot_);
}

bool RowLockFile::lockUnseen(std::optional<LockHolder> &holder)
{
    const QSet<quint64> unseen = std::exchange(unseen_, {});
    for (const quint64 offset : unseen)
        if (!lock(offset, holder, true))
            return false;
    return true;
}

void RowLockFile::unlockAll()
{
    unseen_.clear();
    if (held_.isEmpty() && tables_.isEmpty() && pieces_.isEmpty()) {
        markWaitsOnNobody(false);
        return;
    }
    held_.clear();
    tables_.clear();
    rowsOf_.clear();
    // one call for every row range; the slot claim stays
    fileLock(fd_, F_OFD_SETLK, F_UNLCK, qint64(rowBase), 0);
    // the names of pieces go after the pieces, so that a piece never stands unnamed
    for (auto it = pieces_.cbegin(); it != pieces_.cend(); ++it)
        fileLock(fd_, F_OFD_SETLK, F_UNLCK, qint64(pieceNameOffset(it.key()) + quint64(slot_)), 1);
    pieces_.clear();
    // the mark goes after the rows, so that a held row never stands unmarked
    markWaitsOnNobody(false);
}

void RowLockFile::lockOwner(quint64 owner)
{
    if (fileLock(fd_, F_OFD_SETLK, F_WRLCK, qint64(ownerBase + owner % ownerSpan), 1) != 0)
        registryFailure(QStringLiteral("Cannot mark an open transaction in the lock registry of %1").arg(catalogue_));
}

void RowLockFile::unlockOwner(quint64 owner)
{
    fileLock(fd_, F_OFD_SETLK, F_UNLCK, qint64(ownerBase + owner % ownerSpan), 1);
}

bool RowLockFile::ownerAlive(quint64 owner) const
{
    struct flock fl;
    if (fileLock(fd_, F_OFD_GETLK, F_WRLCK, qint64(ownerBase + owner % ownerSpan), 1, &fl) != 0)
        registryFailure(QStringLiteral("Cannot read the lock registry of %1").arg(catalogue_));
    return fl.l_type != F_UNLCK;
}

void RowLockFile::announce()
{
    if (slot_ == 0)
        claimSlot();
}

QList<RowLockFile::Entry> RowLockFile::connections() const
{
    // The system answers a question on a range with one lock that conflicts, not the first:
    // the ranges on either side of each claimed slot are asked again, so the questions are
    // about twice the connections found.
    QList<qint64> claimed;
    QList<QPair<qint64, qint64>> ranges{{1, maxSlot + 1}};
    while (!ranges.isEmpty()) {
        const auto [from, end] = ranges.takeLast();
        if (from >= end)
            continue;
        struct flock fl;
        if (fileLock(fd_, F_OFD_GETLK, F_WRLCK, slotClaimBase + from, end - from, &fl) != 0)
            registryFailure(QStringLiteral("Cannot read the lock registry of %1").arg(catalogue_));
        if (fl.l_type == F_UNLCK)
            continue;
        const qint64 slot = fl.l_start - slotClaimBase;
        claimed << slot;
        ranges.append({from, slot});
        ranges.append({slot + 1, end});
    }
    std::sort(claimed.begin(), claimed.end());
    QList<Entry> out;
    for (const qint64 slot : std::as_const(claimed)) {
        char buffer[recordSize];
        const ssize_t n = ::pread(fd_, buffer, sizeof buffer, off_t(slot) * recordSize);
        QByteArray record(buffer, int(qMax<ssize_t>(n, 0)));
        const qsizetype lineEnd = record.indexOf('\n');
        if (lineEnd < 0)
            continue; // claimed, its record not written yet
        const QList<QByteArray> parts = record.left(lineEnd).split('\t');
        if (parts.size() < 4 || parts[0] != recordMagic)
            continue;
        out.append({parts[1].toLongLong(), QString::fromUtf8(parts[2]), QString::fromUtf8(parts[3])});
    }
    return out;
}

bool RowLockFile::otherTransactionOpen(std::optional<LockHolder> &holder) const
{
    // the owner marks and every row and table range lie from the first owner byte on
    struct flock fl;
    if (fileLock(fd_, F_OFD_GETLK, F_WRLCK, qint64(ownerBase), 0, &fl) != 0)
        registryFailure(QStringLiteral("Cannot read the lock registry of %1").arg(catalogue_));
    if (fl.l_type == F_UNLCK)
        return false;
    if (quint64(fl.l_start) >= rowBase)
        holder = holderOfSlot(fl.l_len > maxSlot ? fl.l_len - qint64(keySpace) : fl.l_len);
    else if (quint64(fl.l_start) >= waitsOnNobodyBase && quint64(fl.l_start) <= waitsOnNobodyBase + maxSlot)
        holder = holderOfSlot(qint64(quint64(fl.l_start) - waitsOnNobodyBase));
    return true;
}

bool RowLockFile::noRowsOfOthers() const
{
    // every row and table range lies from the first row offset on (a length of 0: to the end)
    struct flock fl;
    if (fileLock(fd_, F_OFD_GETLK, F_WRLCK, qint64(rowBase), 0, &fl) != 0)
        registryFailure(QStringLiteral("Cannot read the lock registry of %1").arg(catalogue_));
    return fl.l_type == F_UNLCK;
}

bool RowLockFile::isFree(quint64 offset, std::optional<LockHolder> &holder, quint64 span) const
{
    struct flock fl;
    if (fileLock(fd_, F_OFD_GETLK, F_WRLCK, qint64(offset), qint64(span), &fl) != 0)
        registryFailure(QStringLiteral("Cannot read the lock registry of %1").arg(catalogue_));
    if (fl.l_type == F_UNLCK)
        return true;
    // a row lock is as long as its holder's slot number, a table claim the key space more; a
    // piece of a table is named apart
    if (fl.l_len > 0 && fl.l_len <= maxSlot)
        holder = holderOfSlot(fl.l_len);
    else if (fl.l_len > qint64(keySpace) && fl.l_len - qint64(keySpace) <= maxSlot)
        holder = holderOfSlot(fl.l_len - qint64(keySpace));
    else
        holder = pieceHolder(quint64(fl.l_start));
    return false;
}

} // namespace db
