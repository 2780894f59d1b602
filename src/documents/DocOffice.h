#pragma once
// Opening a document file with the program that suits it (DocOffice): the program that the
// file-type table (Zavro-CRM.ini) names for its three-letter extension, started with the
// file's path as one argument, else the program the desktop associates with the file.
// Archives (ZIP, RAR) are not opened (message 60); mail items (MSG) open nothing. No command
// line ever goes through a shell.

#include "platform/db/Recordset.h"

#include <QString>

// Path mode: the file of a full stored path (or a path of this machine).
void DocOffice(const QString &path);
// Row mode: the file of the current attachment row. `docType` (the attachments window's
// "Tipo Doc." choice, -1 for none) picks the message shown when no program can open it.
void DocOffice(const db::RecordsetPtr &rows, int docType, const QString &windowTag = QString());
