/*
 * Gives backups and restores their file-level steps, through SQLite's backup interface, POSIX
 * calls and Qt's hashing. The restore journal syncs a file and then its folder, so that both the
 * content and the name reach the disk. A file that cannot be synced or read throws, while folder
 * syncs and removals report nothing.
 */
#include "platform/db/CatalogueFiles.h"

#include "platform/db/DbError.h"
#include "platform/db/SqliteFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace db
{

namespace
{
const QString filesSource = QStringLiteral("Zavro Data Layer");
}

void copyPages(SqliteFile &to, SqliteFile &from)
{
    sqlite3_backup *b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b)
        to.fail(sqlite3_errcode(to.handle()));
    // With -1 the step copies all pages at once, and only SQLITE_DONE means a whole copy. The
    // backup is finished before the result is judged, so its handle is released on failure too.
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        to.fail(rc);
}

void syncFileToDisk(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("Cannot write the file \"%1\" to disk.").arg(QDir::toNativeSeparators(file)),
                          filesSource, QStringLiteral("08S01"));
}

void syncFolderToDisk(const QString &folder)
{
    // a folder that cannot be synced still holds its files
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The hexadecimal text holds no tab or newline, the separators of the restore journal that stores
// it.
QByteArray fileDigest(const QString &file)
{
    QFile f(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("Cannot read the file \"%1\".").arg(QDir::toNativeSeparators(file)),
                          filesSource, QStringLiteral("08S01"));
    return hash.result().toHex();
}

void removeDatabaseFile(const QString &file)
{
    // A log or journal left behind could be played into a new file of the same name.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
                                  QStringLiteral(".locks")})
        QFile::remove(file + suffix);
}

} // namespace db
