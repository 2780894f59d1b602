#pragma once
// The attachment rows of one owning record (tbDocc of the record's database, by owner kind
// TIPOSQL and NUMERO_DOC) and the files the system owns among them: a row without a drive in
// RETE names a copy the system made in the shared folder's drive. Such a file is removed only
// after the rows' deletion is committed, only when its real path lies inside the company's
// documents folder, and only when no remaining attachment row names it.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db
{
class Connection;
}

// The database of `connection` keeps attachment rows (its tbDocc exists).
bool hasAttachmentTable(db::Connection &connection);

// The stored paths (PATHH) of the owned files of the record; then its rows are deleted, in the
// connection's transaction.
QStringList deleteAttachmentRows(db::Connection &connection, const QString &ownerKind, const QVariant &number);

// After the commit: removes the owned files that may go; returns those that could not be
// removed. `sharedDrive` is the shared folder's drive ("D:"), `documentsFolder` the documents
// folder as this workstation reaches it.
QStringList removeOwnedAttachmentFiles(db::Connection &connection, const QString &sharedDrive,
                                       const QString &documentsFolder, const QStringList &paths);
