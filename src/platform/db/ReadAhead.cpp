#include "platform/db/ReadAhead.h"

namespace db
{

ReadAhead::ReadAhead(const QString &connectionString, const QString &sql, const QVariantList &params)
    : result_(std::async(std::launch::async, [connectionString, sql, params] {
          // the session goes back to the pool from this thread; no other thread uses it meanwhile
          return pooledSession(connectionString)->execute(sql, params);
      }))
{
}

ReadAhead::~ReadAhead()
{
    if (result_.valid())
        result_.wait();
}

QueryResult ReadAhead::take()
{
    return result_.get();
}

} // namespace db
