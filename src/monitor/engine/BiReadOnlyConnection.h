#pragma once
// The connection of an extraction: a catalogue of the company opened for reading only. Its
// statements run in one read-only transaction, which ends (rolled back) with the object, so
// that nothing an extraction runs, its row's extra joins included, can change the data; the
// session goes back to the pool with its writes allowed again.

#include "platform/db/Connection.h"

#include <QString>
#include <QVariantList>

namespace bi
{

class BiReadOnlyConnection
{
public:
    // Opens `catalogue` ("FATTURE.mdf") of the company's folder.
    explicit BiReadOnlyConnection(const QString &catalogue);
    ~BiReadOnlyConnection();
    BiReadOnlyConnection(const BiReadOnlyConnection &) = delete;
    BiReadOnlyConnection &operator=(const BiReadOnlyConnection &) = delete;

    db::RecordsetPtr OpenRecordset(const QString &sql, const QVariantList &values = {});
    // The connection string the catalogue was opened with.
    QString connectionString() const { return connection_.ConnectionString; }

private:
    db::Connection connection_;
    std::shared_ptr<db::Session> session_;
};

} // namespace bi
