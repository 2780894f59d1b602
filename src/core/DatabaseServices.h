#pragma once
// The smaller database and file services that sit on the connection layer: the year list
// of a catalogue's per-year tables, the parameter fields of a table, copying or blanking a
// record field by field, creating an empty copy of a table and dropping tables, the
// user/workstation check of the administrative windows, and loading a picture file.

#include "core/DataAccess.h"

#include <QString>
#include <QVariantList>

class QWidget;

// Fills GSession().ElencoAnniTb with the four-digit years of the per-year tables of a company
// database (file PathDitta + name) whose names satisfy `condition` (a condition on the
// column Name of the catalogue's table list, such as "SubString(Name, 1, 6) = 'tbComm'"),
// newest first, at most ten; the other entries stay empty.
void ELabAnnTbs(const QString &databaseName, const QString &condition, const QVariantList &params = {});

// Appends to `fieldList` the parameter fields of a company table (", " + name each): the
// PARNM…, then PARTX…, PARDT… and PARBL… columns in table order. -1 when the table was
// opened, 0 otherwise.
int CP_SQL(const QString &databaseName, const QString &table, QString &fieldList);

// Copies the current record of `source` into `target` field by field by name. Modes: 1 (and
// 3) into the target's current record and write it; 2 (and 4) into a new record and write
// it; 5 blank the target's current record and write it; 10 copy without writing. The mode
// comes back as 1 for 3 and 5, 2 for 4. `keyFields` names one key field, or two joined by
// "+"; key fields (and the article numbers) take `number` when it is above 0 and keep their
// value otherwise. SSMA_TimeStamp and identity columns are never written.
// 0 on success, -1 on failure.
int CopiaRecord(short &mode, const db::RecordsetPtr &target, const db::RecordsetPtr &source, const QString &keyFields,
                long number);

// Creates `targetTable` in the target connection's catalogue as an empty copy of
// `sourceTable` of the source connection's catalogue, with the source's column defaults.
void CreaTBAdo(const ConnectionPtr &sourceConnection, const QString &sourceTable, const ConnectionPtr &targetConnection,
               const QString &targetTable);

// Drops tables of the connection's catalogue: mode 0 the table of that name, mode 10 every
// table whose name begins with it (0, or -1 after an error); mode 1 drops nothing and tells
// whether the table exists (-1) or not (0).
int CancTBAdo(const ConnectionPtr &connection, const QString &table, int mode);

// The check of the administrative windows: mode 1 only the users ADMIN and SERVICE pass;
// modes 2 and 3 the SERVICE user passes and anyone else only on the server's workstation
// (mode 3 refuses without a message). 0 allowed, -1 refused (also when the check fails).
int VerifPcUt(int mode, const ConnectionPtr &connection);

// Loads the picture folder + file name into a label's or button's picture. A leading "*"
// on the folder loads it over a picture already shown; "#" (after the "*") shows no message
// when the file is missing; an empty folder is the picture folder. The full path comes back
// in `fileName`. -1 when the file exists, 0 when not.
int VerifUDF(QWidget *control, QString &folder, QString &fileName);

// -1 when the path is a folder, else 0 (a missing path shows the error box).
int VerifDiRR(const QString &path);
