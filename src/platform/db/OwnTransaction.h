#pragma once
// Writes that belong together, on a connection whose caller may already hold a transaction:
// inside the caller's transaction they simply join it (the caller commits or rolls back);
// otherwise they run in a transaction of their own, committed when `body` returns and rolled
// back when it throws, the exception going on to the caller.

#include "platform/db/Connection.h"

#include <type_traits>
#include <utility>

namespace db
{

template <typename Body> auto inOwnTransaction(Connection &connection, Body &&body) -> decltype(body())
{
    if (connection.inTransaction())
        return std::forward<Body>(body)();
    connection.BeginTrans();
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            std::forward<Body>(body)();
            connection.CommitTrans();
        } else {
            auto result = std::forward<Body>(body)();
            connection.CommitTrans();
            return result;
        }
    } catch (...) {
        if (connection.inTransaction())
            connection.RollbackTrans();
        throw;
    }
}

} // namespace db
