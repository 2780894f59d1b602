#pragma once
// The statements recordsets send, as composed for an engine, an installation and a catalogue
// (the translation with the table's key columns added, the lock and its tag): a statement
// opened again is sent as it was composed the first time. Forgotten with the table
// descriptions (forgetTableInfo), from which they are made, with what inserts ask back of
// their tables (InsertColumns).

#include "platform/db/SqlTranslator.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

namespace db
{

struct StatementColumns;
struct InsertColumns;

struct RecordsetStatement {
    Translation t;                // as sent: the key columns added, and the lock where it locks
    Translation plain;            // the key columns added, without the lock: which rows a refused lock was for
    bool keyed = false;           // rows of one table named by its key: updatable, and lockable
    bool tagged = false;          // the last hidden column is the server engine's lock tag
    bool claimsAfterRead = false; // the embedded engine claims the rows read, then checks them
    QStringList keyColumns;
    QString identity;
    // what the recordsets opened on it learnt of its rows' columns (their marks, their names'
    // index, how a write takes its row back), kept for the next one whose columns are the same
    mutable QMutex learnedMutex;
    mutable std::shared_ptr<const StatementColumns> learned;
};

// The statement kept under `key`, and the age of what is kept, to hand to keepRecordsetStatement.
std::shared_ptr<const RecordsetStatement> keptRecordsetStatement(const QString &key, int &generation);
// Keeps a statement composed from what was known at `generation` (unless forgotten since).
void keepRecordsetStatement(const QString &key, int generation, std::shared_ptr<const RecordsetStatement> statement);
void forgetRecordsetStatements();
// The same for what inserts ask back of a table (InsertColumns), by the table's key.
std::shared_ptr<const InsertColumns> keptInsertColumns(const QString &key, int &generation);
void keepInsertColumns(const QString &key, int generation, std::shared_ptr<const InsertColumns> columns);

} // namespace db
