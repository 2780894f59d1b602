#pragma once
// Attachment rows (tbDocc) and their files: where a row's file is, the name of a new local
// copy of a template in the documents folder, the stored form of a linked file, and the
// deletion of the attachments of one record with the files the program owns.
//
// A row names its file by a drive (RETE, "E:") and a path without it (PATHH, "\Progetti\a.pdf");
// a row without a drive lies on the drive of the shared folder. Stored paths keep their drive
// letters; the host path comes from db::hostPath. The program owns a row's file only when it
// made it as a local copy (PROPRIO = 1): a linked file, also one of the shared folder's drive,
// is never deleted, and an owned file is deleted only when its real path lies inside the
// documents folder.

#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db
{
class Connection;
}

// Document types of the attachments window's "Tipo Doc." list.
enum AttachmentDocType : int {
    AttachmentDocument = 0,
    AttachmentSpreadsheet = 1,
    AttachmentPicture = 2,
    AttachmentDrawing = 3,
    AttachmentOther = 4
};

// The full stored path of a row: RETE (empty when Null) + PATHH trimmed, with the shared
// folder's drive in front when the result names no drive. Empty when PATHH is blank.
QString attachmentStoredPath(const QVariant &rete, const QVariant &pathh);

// The full path of the current row of `rs` into `path`: 0 when usable, -1 when PATHH is blank
// or (check -1) the file does not exist; then message `message` (above 0) names the path.
short DocUnitaRetePath(QString &path, short check, int message, const db::RecordsetPtr &rs);

// The documents folder on the shared folder's drive: "X:\DOCUMENTI\" ("\DOCUMENTS\" when the
// locale is not Italian).
QString attachmentDocumentsFolder();
// The owner code of a new local copy's name by the caller code ("3000" → "JO"); empty for
// codes without one (the article picker's "1").
QString attachmentOwnerCode(const QString &callerCode);
// The record number as exactly four characters: zero-padded, or the first four digits.
QString attachmentRecordDigits(long number);
// The template of a document type in the documents folder ("MODELLO.DOCX"); empty for
// pictures and other files, which are always linked.
QString attachmentTemplateName(int docType);
// The folder from which the user links a file, by the caller code and owner kind.
QString attachmentLinkFolder(const QString &callerCode, const QString &ownerKind);

// The row values of a linked file: RETE = its drive ("E:"), PATHH = the rest; RETE stays
// empty when the shared folder is the root of the file's drive. Either way the file is not
// the program's own: only local copies are.
// The stored form of a path chosen on this machine: the drive letter whose folder holds it
// (the shared folder's drive first) and the rest with backslashes; a stored path stays as it
// is, and a file outside every drive keeps its own path.
QString attachmentStoredForm(const QString &path);

struct AttachmentLink {
    QString rete;
    QString pathh;
};
AttachmentLink attachmentLink(const QString &chosenPath);

// The outcome of making a local copy.
enum class LocalCopy { Made, NoFreeName, NoTemplate, CopyFailed };
// Copies the template of `docType` into the documents folder under the first free name of
// owner code, four record digits, suffix (none, "A" … "Z") and the template's extension.
// Made: `pathh` is the stored path without its drive ("\DOCUMENTI\JO0012A.DOCX"). After "Z"
// no name is free: nothing is copied.
LocalCopy makeAttachmentCopy(const QString &callerCode, long number, int docType, QString &pathh);

// True when the row's file is the program's own and lies inside the documents folder.
bool attachmentFileOwned(const QVariant &rete, const QVariant &pathh, const QVariant &proprio);
// Removes the files of the given rows (RETE, PATHH, PROPRIO) that the program owns; the host
// paths of those that exist but could not be removed are returned.
QStringList removeOwnedAttachmentFiles(const QList<QVariantList> &rows);
// The database of `connection` keeps attachment rows (its tbDocc exists).
bool hasAttachmentTable(db::Connection &connection);
// The attachment rows (RETE, PATHH, PROPRIO) of one record by owner kind and number, deleted in
// the connection's transaction: their owned files are for removeOwnedAttachmentFiles once the
// deletion is committed.
QList<QVariantList> deleteAttachmentRows(db::Connection &connection, const QString &ownerKind, const QVariant &number);
// Names the files left behind in a box (message 10901); nothing when the list is empty.
void reportUnremovedFiles(const QStringList &files);

// Deletes the attachments of one record: the rows of `table` in the database file whose
// owner kind, number (or text key for caller codes "5000"/"5001") and party (caller "204")
// match, in one transaction, then the owned files of the rows it deleted: a row another
// workstation holds is passed over and keeps its file. Refused (message 10902, -1) without a
// record number above 0 (or the text key that stands for it): never every attachment of a
// kind. 0 when nothing failed.
short DocCmdCancC(const QString &callerCode, const QString &databaseFile, const QString &table,
                  const QString &ownerKind, long number, const QString &partyCode);
