#pragma once
// Record locks: records are edited under a pessimistic lock held by an open transaction of
// one connection. A second connection that asks for a held record is refused at once (the
// lock conflict, native error 1222), rolled back and told who holds it; nothing waits.
//
// Three pairs, for three ways a window holds its data:
//   - BlockDBAdo / SBlockDBAdo: the current record of an open recordset, locked by writing
//     one of its fields unchanged inside a transaction of the recordset's active connection;
//     BlockDBAdo is also the common call that writes a pending edit, appends or deletes;
//   - BlockRdAdoTB / SBlockRdAdoTB: a data control shows a pessimistic recordset on the
//     record(s) to edit, and its list again afterwards;
//   - BlockRdAdoXX / SBlockRdAdoXX: a separate pessimistic recordset for code that edits
//     outside a data control.
// ElencoBlocchiDB turns the error of any of them into its message and says whether the
// operation failed.
//
// The lock flag is the caller's 16-bit truth value: -1 while it holds a lock (an open
// transaction), 0 otherwise; the routines set and clear it. Results: 0 success, -1 failure.
// Locking statements take their values as bound parameters ("… WHERE NUMERO = ?").

#include "core/DataAccess.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace ui
{
class DataControl;
}

// Modes of BlockDBAdo.
enum : int { BlockWrite = 1, BlockWriteRefind = 100, BlockAppend = 2, BlockDelete = 3 };

// Mode 1 writes a pending edit and, with a field, locks the current record; mode 100 as 1,
// `field` being criterion + "+" + field ("NUMERO_DOC = 12+NUMEROBIS"), and re-finds the
// record by the criterion when the lock is not obtained; mode 2 appends a record (the
// caller fills and writes it); mode 3 deletes the current record. Every write, append or
// delete that fails (refused by the database, a lock conflict) returns -1 after the report;
// a refused write leaves its edit pending. A record that is no longer there (3021) is told
// (message 8) and is no failure.
int BlockDBAdo(int mode, const db::RecordsetPtr &recordset, const QString &field, short &lockFlag);
// Writes the pending edit of the current record as BlockDBAdo mode 1 without a field does,
// without any box: -1 when the database refused it (the edit stays pending, the connection's
// error list is cleared). AggRecAdo's mode 10.
int saveRecordSilently(const db::RecordsetPtr &recordset);
// Ends a BlockDBAdo lock: writes, commits, re-reads the recordset and, unless
// `keepPosition` is -1, goes back to the record it stood on.
int SBlockDBAdo(const db::RecordsetPtr &recordset, short keepPosition, short &lockFlag);

// The data control shows a pessimistic recordset, on `connection` (opened on the data
// control's connection string when closed), on the locking statement; its own statement is
// kept in `savedStatement`. A saved statement beginning with "*" asks for an optimistic edit
// (no transaction, no lock). On failure, with a bookmark that is not Null, the data control
// is put back on its list. 0 at once while the flag is set.
int BlockRdAdoTB(ConnectionPtr &connection, ui::DataControl *data, QString &savedStatement,
                 const QString &lockStatement, short &lockFlag, const QVariant &bookmark,
                 const QVariantList &params = {});
// Commits the lock and puts the data control back on its saved statement, positioned by
// `position`: "+" and a criterion ("+NUMERO = 7"), or a field name whose current value
// makes the criterion, or else by `bookmark` (Null: none; 0 with no criterion: no
// positioning).
int SBlockRdAdoTB(ConnectionPtr &connection, ui::DataControl *data, QString &savedStatement, short &lockFlag,
                  QString &position, const QVariant &bookmark);

// Opens `recordset` pessimistic on the locking statement inside a new transaction of the
// (open) connection.
int BlockRdAdoXX(const ConnectionPtr &connection, db::RecordsetPtr &recordset, const QString &lockStatement,
                 short &lockFlag, const QVariantList &params = {});
// Writes the locked record and commits on the list's connection. Mode 0: nothing more;
// 1: re-reads the list and finds the criterion there; 2: also reopens the locked recordset
// optimistic and finds the criterion in it; 3: as 2 and deletes that record. After 2 and 3
// the list goes to its last record unless the option FastExe is on. Without a list (a
// record edited on its own) the commit runs on the locked recordset's connection and no
// list is re-read; with neither, a held lock is reported (message 10200) and -1 returned.
int SBlockRdAdoXX(int mode, const db::RecordsetPtr &list, db::RecordsetPtr &locked, const QString &criterion,
                  short &lockFlag);

// The report of a lock routine's error (`errorNumber`, 0: none; `description`: its text)
// on `connection` (may be null): message 8 for 3021, the lock-conflict box (messages 87 and
// 136 with the holder's database, login and host) after rolling back, or the list of the
// connection's errors. -1 when the operation is to be taken as failed (a conflict, or the
// provider's general failure), else 0.
int ElencoBlocchiDB(db::Connection *connection, long errorNumber, short &lockFlag, QString &section,
                    const QString &description = QString());
