/*
 * Opens a catalogue, starts a transaction and then makes the session read-only, and on destruction
 * undoes this by rolling back first and lifting the restriction afterwards.
 */
#include "monitor/engine/BiReadOnlyConnection.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "platform/db/Session.h"

namespace bi
{

BiReadOnlyConnection::BiReadOnlyConnection(const QString &catalogue)
{
    connection_.Open(connectionStringFor(GCompanyFolder().PathDitta + catalogue));
    session_ = connection_.session();
    connection_.BeginTrans();
    try {
        session_->beginReadOnly();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the transaction
        // already begun is rolled back here.
        connection_.RollbackTrans();
        throw;
    }
}

BiReadOnlyConnection::~BiReadOnlyConnection()
{
    // An exception leaving a destructor would end the program, so a failed rollback is swallowed.
    try {
        connection_.RollbackTrans();
        session_->endReadOnly();
    } catch (const std::exception &) {
        // the connection closes with the object
    }
}

db::RecordsetPtr BiReadOnlyConnection::OpenRecordset(const QString &sql, const QVariantList &values)
{
    return connection_.OpenRecordset(sql, values);
}

} // namespace bi
