#pragma once
// A fulfilment call of a job's lines as the job window's run makes it: the job's head and
// lines read on the run's connection through COMMESSE's name (the connection may stand on
// another catalogue), and the target's head read by `targetHead` with `targetKey`; the caller
// sets the rest (coefficient, notices, the target's code). Without a target head the run
// writes no target (mode 0).
#include "documents/engine/fulfilment/FulfilmentRun.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <memory>

inline FulfilmentCall jobFulfilmentCall(const std::shared_ptr<db::Connection> &connection, const QVariant &job,
                                        int mode, const QString &targetHead = {}, const QVariant &targetKey = {},
                                        const QString &targetRowsTable = {})
{
    FulfilmentCall call;
    call.mode = mode;
    call.sourceTag = QStringLiteral("Gestione Commesse Analitiche");
    call.connection = connection;
    call.sourceHead = std::make_shared<db::Recordset>();
    call.sourceHead->Open(QStringLiteral("SELECT * FROM COMMESSE.dbo.tbCom26 WHERE NUMERO_DOC = ?"), *connection,
                          db::adOpenKeyset, db::adLockOptimistic, {job});
    call.sourceRows = std::make_shared<db::Recordset>();
    call.sourceRows->Open(QStringLiteral("SELECT * FROM COMMESSE.dbo.tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                          *connection, db::adOpenKeyset, db::adLockOptimistic, {job});
    if (!targetHead.isEmpty()) {
        call.targetHead = std::make_shared<db::Recordset>();
        call.targetHead->Open(targetHead, *connection, db::adOpenKeyset, db::adLockOptimistic, {targetKey});
        call.targetRows = std::make_shared<db::Recordset>();
    }
    call.targetRowsTable = targetRowsTable;
    return call;
}
