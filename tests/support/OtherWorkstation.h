#pragma once
// A second workstation on the same catalogue: its own connection, which holds rows the way
// the program's lock routines do (BlockRdAdoXX) and never waits for a lock, so that a test
// can show what a user meets when someone else holds the row. Released when it goes.

#include "core/RecordLocks.h"
#include "platform/db/Connection.h"

#include <memory>

struct OtherWorkstation {
    ConnectionPtr connection = std::make_shared<db::Connection>();
    db::RecordsetPtr held;
    short flag = 0;

    explicit OtherWorkstation(const QString &connectionString)
    {
        connection->Open(connectionString);
        connection->Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
    }
    ~OtherWorkstation() { release(); }
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    // Holds the row `statement` selects by `key`; the lock routine's answer.
    int hold(const QString &statement, const QVariant &key)
    {
        return BlockRdAdoXX(connection, held, statement, flag, {key});
    }
    void release()
    {
        if (flag != 0 && connection->inTransaction())
            connection->RollbackTrans();
        flag = 0;
    }
};
