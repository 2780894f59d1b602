#include "platform/db/CatalogueRestoreJournal.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueFiles.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/SqliteFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db
{

namespace
{

const QString journalSource = QStringLiteral("Zavro Data Layer");
const QByteArray journalHeader = "ZAVRO RESTORE JOURNAL 1";
const QString journalName = QStringLiteral("journal");
const QString holderName = QStringLiteral("holder");

[[noreturn]] void refuse(const QString &why)
{
    throw DbException(adErrGeneralFailure, why, journalSource, QStringLiteral("08S01"));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Holds the file `holder` of a work folder without waiting: the open file when this process
// now holds it, -1 when another process does. The system drops the hold with the process.
int holdWithoutWaiting(const QString &holder)
{
    const int fd = ::open(QFile::encodeName(holder).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        refuse(QStringLiteral("Cannot open \"%1\".").arg(native(holder)));
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True while `fd` is still the file at `path` (no other process removed the folder meanwhile).
bool stillThere(int fd, const QString &path)
{
    struct stat open = {}, named = {};
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_ino == named.st_ino && open.st_dev == named.st_dev;
}

// Writes this process into the held file `holder`, for those it keeps out to name it.
bool nameHolder(int fd)
{
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) == pid.size();
}

qint64 holderProcess(const QString &holder)
{
    QFile f(holder);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

// A file written whole under a temporary name, to the disk, then put in place in one step.
void writeInPlace(const QString &file, const QByteArray &text)
{
    const QString temporary = file + QStringLiteral(".tmp");
    {
        QFile f(temporary);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
            refuse(QStringLiteral("Cannot write \"%1\".").arg(native(temporary)));
    }
    syncFileToDisk(temporary);
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) != 0)
        refuse(QStringLiteral("Cannot write \"%1\".").arg(native(file)));
    syncFolderToDisk(QFileInfo(file).absolutePath());
}

// One line of the journal: the catalogue, its stored file, whether it existed, then its copy
// and the file kept aside, each by its path in the work folder, its size and its digest.
struct JournalLine {
    QString catalogue;
    QString storedFile;
    bool existed = true;
    QString copy, kept; // relative to the work folder
    qint64 copySize = 0, keptSize = 0;
    QByteArray copyDigest, keptDigest;
};

struct Journal {
    bool undo = false; // the restore was decided to be undone
    QList<JournalLine> lines;
};

QByteArray journalText(const Journal &journal)
{
    QByteArray text = journalHeader + '\n';
    text += "process " + QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    text += journal.undo ? "state undo\n" : "state replace\n";
    for (const JournalLine &l : journal.lines)
        text += l.catalogue.toUtf8() + '\t' + l.storedFile.toUtf8() + '\t' + (l.existed ? "1" : "0") + '\t' +
                l.copy.toUtf8() + '\t' + QByteArray::number(l.copySize) + '\t' + l.copyDigest + '\t' + l.kept.toUtf8() +
                '\t' + QByteArray::number(l.keptSize) + '\t' + l.keptDigest + '\n';
    return text + "end\n";
}

// The journal as written; false when it is not whole (it is written under another name and
// put in place in one step, so a journal in place and not whole was damaged since).
bool readJournal(const QString &file, Journal &journal)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 5 || lines.value(0) != journalHeader || lines.value(lines.size() - 2) != "end" ||
        !lines.value(1).startsWith("process ") || !lines.value(2).startsWith("state "))
        return false;
    journal.undo = lines[2] == "state undo";
    for (qsizetype i = 3; i < lines.size() - 2; ++i) {
        const QList<QByteArray> parts = lines[i].split('\t');
        if (parts.size() != 9)
            return false;
        JournalLine l;
        l.catalogue = QString::fromUtf8(parts[0]);
        l.storedFile = QString::fromUtf8(parts[1]);
        l.existed = parts[2] == "1";
        l.copy = QString::fromUtf8(parts[3]);
        l.copySize = parts[4].toLongLong();
        l.copyDigest = parts[5];
        l.kept = QString::fromUtf8(parts[6]);
        l.keptSize = parts[7].toLongLong();
        l.keptDigest = parts[8];
        journal.lines << l;
    }
    return !journal.lines.isEmpty();
}

SessionTarget targetOfLine(const JournalLine &l)
{
    SessionTarget t;
    t.engine = EngineKind::SQLite;
    t.storedFile = l.storedFile;
    t.catalogue = l.catalogue;
    return t;
}

// The file is there as the journal names it.
bool asNamed(const QString &file, qint64 size, const QByteArray &digest)
{
    if (QFileInfo(file).size() != size || !QFileInfo(file).isFile())
        return false;
    try {
        return fileDigest(file) == digest;
    } catch (const DbException &) {
        return false;
    }
}

// Finishes or undoes the restore the journal of `work` names; the outcome, or Failed with what
// stood in the way (the folder left as it is).
InterruptedRestore settleJournal(const QString &work, const Journal &journal)
{
    InterruptedRestore r;
    r.workFolder = work;
    QStringList missingCopies, missingKept;
    for (const JournalLine &l : journal.lines) {
        r.catalogues << l.catalogue;
        if (!asNamed(work + u'/' + l.copy, l.copySize, l.copyDigest))
            missingCopies << l.catalogue;
        if (l.existed && !asNamed(work + u'/' + l.kept, l.keptSize, l.keptDigest))
            missingKept << l.catalogue;
    }
    const bool finish = !journal.undo && missingCopies.isEmpty();
    if (!finish && !missingKept.isEmpty()) {
        r.problem = QStringLiteral("The copies of the backups of %1 and the databases %2 as they were are missing or "
                                   "damaged in \"%3\".")
                        .arg((missingCopies.isEmpty() ? r.catalogues : missingCopies).join(QStringLiteral(", ")),
                             missingKept.join(QStringLiteral(", ")), native(work));
        return r;
    }
    try {
        for (const JournalLine &l : journal.lines) {
            const SessionTarget t = targetOfLine(l);
            if (finish)
                replaceCatalogueContent(t, work + u'/' + l.copy);
            else if (l.existed)
                replaceCatalogueContent(t, work + u'/' + l.kept);
            else
                dropCatalogue(t);
        }
    } catch (const std::exception &e) {
        r.problem = QString::fromUtf8(e.what());
        return r;
    }
    r.outcome = finish ? RestoreOutcome::Finished : RestoreOutcome::Undone;
    return r;
}

// Removes the journal of `work`, to the disk; false while it is still there. A journal left
// behind, the copies beside it, would make the next start settle the restore again, over
// whatever was done with the catalogues since.
bool removeJournal(const QString &work)
{
    const QString file = work + u'/' + journalName;
    if (!QFile::remove(file) && (QFileInfo::exists(file) || QFileInfo(file).isSymLink()))
        return false;
    syncFolderToDisk(work);
    return true;
}

// A journal that could not be removed: nothing goes on until it is.
[[noreturn]] void refuseWhileJournalStays(const QString &work, const QString &done, const QString &after = {})
{
    throw DbException(adErrGeneralFailure,
                      QStringLiteral("%1, but the journal \"%2\" of the restore cannot be removed: no database is "
                                     "opened or changed until it is removed.%3")
                          .arg(done, native(work + u'/' + journalName), after),
                      journalSource, QStringLiteral("HY000"));
}

// Removes the journal of `work`, then the rest of the folder; false (the folder left as it is)
// when the journal stays.
bool removeWork(const QString &work)
{
    if (!removeJournal(work))
        return false;
    QDir(work).removeRecursively();
    return true;
}

} // namespace

void replaceCatalogueContent(const SessionTarget &target, const QString &from)
{
    createCatalogue(target);
    SqliteFile source(from, from, SqliteFile::Mode::ReadOnly);
    SqliteFile catalogue(hostPath(target.storedFile), target.storedFile, SqliteFile::Mode::ReadWrite);
    copyPages(catalogue, source);
    if (catalogue.column(QStringLiteral("PRAGMA journal_mode")).value(0) != QLatin1String("wal"))
        catalogue.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

RestoreWork::RestoreWork(const QString &path) : path_(path)
{
    QDir().mkpath(path_);
    const QString holder = path_ + u'/' + holderName;
    holder_ = holdWithoutWaiting(holder);
    if (holder_ < 0) {
        DbError e = lockConflict(journalSource).error();
        const qint64 process = holderProcess(holder);
        e.description = QStringLiteral("A restore of these databases is already running (process %1): nothing was "
                                       "restored.")
                            .arg(process);
        throw DbException(e);
    }
    if (!nameHolder(holder_)) {
        ::close(holder_);
        refuse(QStringLiteral("Cannot write \"%1\".").arg(native(holder)));
    }
    // a restore another process left stopped here is settled before this one begins
    Journal left;
    const QString journal = path_ + u'/' + journalName;
    if (QFileInfo::exists(journal)) {
        const InterruptedRestore r =
            readJournal(journal, left)
                ? settleJournal(path_, left)
                : InterruptedRestore{path_, RestoreOutcome::Failed, {}, 0, QStringLiteral("Its journal is damaged."),
                                     {}};
        if (r.outcome == RestoreOutcome::Failed) {
            ::close(holder_);
            refuse(QStringLiteral("A restore stopped earlier in \"%1\" can be neither finished nor undone: %2 Nothing "
                                  "was restored.")
                       .arg(native(path_), r.problem));
        }
        if (!removeJournal(path_)) {
            ::close(holder_);
            refuseWhileJournalStays(path_,
                                    r.outcome == RestoreOutcome::Finished
                                        ? QStringLiteral("A restore stopped earlier was finished")
                                        : QStringLiteral("A restore stopped earlier was undone"),
                                    QStringLiteral(" Nothing was restored."));
        }
    }
    for (const QFileInfo &entry : QDir(path_).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (entry.fileName() != holderName) {
            if (entry.isDir())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
}

RestoreWork::~RestoreWork()
{
    if (!QFileInfo::exists(path_ + u'/' + journalName))
        QDir(path_).removeRecursively();
    ::close(holder_);
}

void RestoreWork::begin(const QList<RestoreJournalEntry> &entries)
{
    entries_ = entries;
    Journal journal;
    QStringList folders;
    const QDir work(path_);
    for (const RestoreJournalEntry &e : entries) {
        JournalLine l;
        l.catalogue = e.target.catalogue;
        l.storedFile = e.target.storedFile;
        l.existed = e.existed;
        syncFileToDisk(e.copy);
        l.copy = work.relativeFilePath(e.copy);
        l.copySize = QFileInfo(e.copy).size();
        l.copyDigest = fileDigest(e.copy);
        folders << QFileInfo(e.copy).absolutePath();
        if (e.existed) {
            syncFileToDisk(e.kept);
            l.kept = work.relativeFilePath(e.kept);
            l.keptSize = QFileInfo(e.kept).size();
            l.keptDigest = fileDigest(e.kept);
            folders << QFileInfo(e.kept).absolutePath();
        }
        journal.lines << l;
    }
    folders.removeDuplicates();
    for (const QString &folder : std::as_const(folders))
        syncFolderToDisk(folder);
    writeInPlace(path_ + u'/' + journalName, journalText(journal));
}

void RestoreWork::decideUndo()
{
    Journal journal;
    if (!readJournal(path_ + u'/' + journalName, journal))
        return;
    journal.undo = true;
    writeInPlace(path_ + u'/' + journalName, journalText(journal));
}

void RestoreWork::end()
{
    if (!removeJournal(path_)) {
        Journal journal;
        const bool undone = readJournal(path_ + u'/' + journalName, journal) && journal.undo;
        refuseWhileJournalStays(path_, undone ? QStringLiteral("Every database was put back as it was")
                                              : QStringLiteral("Every database was restored"));
    }
}

QList<InterruptedRestore> settleInterruptedRestores(const QString &folder)
{
    QList<InterruptedRestore> found;
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList({QStringLiteral("*.restore")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString work = entry.absoluteFilePath();
        const QString holder = work + u'/' + holderName;
        const int fd = holdWithoutWaiting(holder);
        if (fd < 0) {
            InterruptedRestore r;
            r.workFolder = work;
            r.outcome = RestoreOutcome::InProgress;
            r.process = holderProcess(holder);
            found << r;
            continue;
        }
        // another process settled it and removed the folder meanwhile: nothing left to do
        if (!stillThere(fd, holder)) {
            ::close(fd);
            continue;
        }
        nameHolder(fd);
        const QString journalFile = work + u'/' + journalName;
        if (!QFileInfo::exists(journalFile)) {
            QDir(work).removeRecursively();
            ::close(fd);
            continue;
        }
        Journal journal;
        InterruptedRestore r =
            readJournal(journalFile, journal)
                ? settleJournal(work, journal)
                : InterruptedRestore{work,
                                     RestoreOutcome::Failed,
                                     {},
                                     0,
                                     QStringLiteral("Its journal \"%1\" is damaged.").arg(native(journalFile)),
                                     {}};
        if (r.outcome != RestoreOutcome::Failed && !removeWork(work))
            r.journalLeft = journalFile;
        ::close(fd);
        found << r;
    }
    return found;
}

} // namespace db
