#pragma once
// The fulfilment of a job's lines into an invoice as the job window's run calls the engine
// (mode 5, rows copied): the job's head and lines and the invoice's head read on the run's
// connection, the invoice rows written into tbMovvFV26.
#include "documents/engine/fulfilment/FulfilmentRun.h"
#include "platform/db/Connection.h"

#include <memory>

inline FulfilmentCall jobIntoInvoiceCall(const std::shared_ptr<db::Connection> &connection, int job, int invoice,
                                         PostingNotices &notices)
{
    FulfilmentCall call;
    call.mode = 5;
    call.sourceTag = QStringLiteral("Gestione Commesse Analitiche");
    call.connection = connection;
    call.sourceHead = std::make_shared<db::Recordset>();
    call.sourceHead->Open(QStringLiteral("SELECT * FROM COMMESSE.dbo.tbCom26 WHERE NUMERO_DOC = ?"), *connection,
                          db::adOpenKeyset, db::adLockOptimistic, {job});
    call.sourceRows = std::make_shared<db::Recordset>();
    call.sourceRows->Open(QStringLiteral("SELECT * FROM COMMESSE.dbo.tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                          *connection, db::adOpenKeyset, db::adLockOptimistic, {job});
    call.targetHead = std::make_shared<db::Recordset>();
    call.targetHead->Open(QStringLiteral("SELECT * FROM tbMovFV26 WHERE NUMERO_DOC = ?"), *connection, db::adOpenKeyset,
                          db::adLockOptimistic, {invoice});
    call.targetRows = std::make_shared<db::Recordset>();
    call.targetRowsTable = QStringLiteral("tbMovvFV26");
    call.targetCode = QStringLiteral("10");
    call.notices = &notices;
    return call;
}
