#pragma once
// Whole database files of the embedded engine as the backups and restores handle them: their
// pages copied in one step, written to the disk, their digest, and a file removed with the
// engine's companions beside it.

#include <QByteArray>
#include <QString>

namespace db
{

class SqliteFile;

// Copies every page of `from` into `to` in one step: one read transaction of the source, one
// write transaction of the target, which is left as it was when the copy fails.
void copyPages(SqliteFile &to, SqliteFile &from);

// Writes what the system still holds of the file to the disk; throws, naming the file, when
// it cannot.
void syncFileToDisk(const QString &file);
// Writes the folder's entries (a file renamed into it, one removed) to the disk, where the
// system allows it.
void syncFolderToDisk(const QString &folder);

// The SHA-256 digest of the file, in hexadecimal; throws, naming the file, when it cannot be read.
QByteArray fileDigest(const QString &file);

// Removes a database file with its write-ahead log, its shared memory, its rollback journal
// and its lock registry.
void removeDatabaseFile(const QString &file);

} // namespace db
