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
} // namespace

std::shared_ptr<const RecordsetStatement> keptRecordsetStatement(const QString &key, int &generation)
{
    RecordsetStatementStore &store = recordsetStatementStore();
    QMutexLocker lock(&store.mutex);
    generation = store.generation;
    return store.statements.value(key);
}

void keepRecordsetStatement(const QString &key, int generation, std::shared_ptr<const RecordsetStatement> statement)
{
    RecordsetStatementStore &store = recordsetStatementStore();
    QMutexLocker lock(&store.mutex);
    if (generation != store.generation)
        return;
    // statements written with their values in the text are all different: they are not kept for long
    if (store.statements.size() >= 5000)
        store.statements.clear();
    store.statements.insert(key, std::move(statement));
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
    RecordsetStatementStore &store = recordsetStatementStore();
    QMutexLocker lock(&store.mutex);
    generation = store.generation;
    return store.tables.value(key);
}

void keepInsertColumns(const QString &key, int generation, std::shared_ptr<const InsertColumns> columns)
{
    RecordsetStatementStore &store = recordsetStatementStore();
    QMutexLocker lock(&store.mutex);
    if (generation != store.generation)
        return;
    if (store.tables.size() >= 2000)
        store.tables.clear();
    store.tables.insert(key, std::move(columns));
}

} // namespace db
