#pragma once
// A statement read ahead: it runs at once on a pooled session of its catalogue in a thread of
// its own, so that the engine works on it while the caller goes on with other work (reading
// its settings, writing what an earlier read gave); take() then waits for its rows. Only for
// reads that need not see the caller's open transaction.

#include "platform/db/Session.h"

#include <future>

namespace db
{

class ReadAhead
{
public:
    ReadAhead(const QString &connectionString, const QString &sql, const QVariantList &params = {});
    // Waits for the statement when its rows were not taken.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The statement's rows, waiting for them; throws its failure. Once only.
    QueryResult take();

private:
    std::future<QueryResult> result_;
};

} // namespace db
