#include "platform/db/RecordsetStatements.h"

#include <QHash>
#include <QMutex>

namespace db
{

namespace
{
struct RecordsetStatementStore {
    QMutex mutex;
    QHash<QString, std::shared_ptr<const RecordsetStatement>> statements;
    QHash<QString, std::shared_ptr<const InsertColumns>> tables; // what inserts ask back of a table
    int generation = 0;                                          // grows each time they are forgotten
};

RecordsetStatementStore &recordsetStatementStore()
{
    static RecordsetStatementStore store;
    return store;
}
// What is kept under a key in one of the store's tables, with the generation it was read at.
template <typename Map>
typename Map::mapped_type keptIn(Map RecordsetStatementStore::*table, const QString &key, int &generation)
{
    RecordsetStatementStore &store = recordsetStatementStore();
    QMutexLocker lock(&store.mutex);
    generation = store.generation;
    return (store.*table).value(key);
}

// Keeps a value read at `generation` (unless forgotten since); a table grown past `limit` starts again.
template <typename Map>
void keepIn(Map RecordsetStatementStore::*table, qsizetype limit, const QString &key, int generation,
            typename Map::mapped_type value)
{
    RecordsetStatementStore &store = recordsetStatementStore();
    QMutexLocker lock(&store.mutex);
    if (generation != store.generation)
        return;
    if ((store.*table).size() >= limit)
        (store.*table).clear();
    (store.*table).insert(key, std::move(value));
}
} // namespace

std::shared_ptr<const RecordsetStatement> keptRecordsetStatement(const QString &key, int &generation)
{
    return keptIn(&RecordsetStatementStore::statements, key, generation);
}

void keepRecordsetStatement(const QString &key, int generation, std::shared_ptr<const RecordsetStatement> statement)
{
    // statements written with their values in the text are all different: they are not kept for long
    keepIn(&RecordsetStatementStore::statements, 5000, key, generation, std::move(statement));
}

void forgetRecordsetStatements()
{
    RecordsetStatementStore &store = recordsetStatementStore();
    QMutexLocker lock(&store.mutex);
    store.statements.clear();
    store.tables.clear();
    ++store.generation;
}

std::shared_ptr<const InsertColumns> keptInsertColumns(const QString &key, int &generation)
{
    return keptIn(&RecordsetStatementStore::tables, key, generation);
}

void keepInsertColumns(const QString &key, int generation, std::shared_ptr<const InsertColumns> columns)
{
    keepIn(&RecordsetStatementStore::tables, 2000, key, generation, std::move(columns));
}

} // namespace db
