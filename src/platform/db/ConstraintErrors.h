#pragma once
// Which constraint refused a change: the data layer gives every refusal the one number
// adErrIntegrity; a duplicate key is told apart by the engine's own code.

#include "platform/db/DbError.h"

namespace db
{

// A unique index or primary key refused the change.
inline bool isDuplicateKey(const DbError &e)
{
    if (e.number != adErrIntegrity)
        return false;
    // the server's unique_violation
    if (e.sqlState == QLatin1String("23505"))
        return true;
    // the file engine's extended codes for UNIQUE and PRIMARY KEY, or its primary code with
    // the constraint named in the text
    return e.nativeError == 2067 || e.nativeError == 1555 ||
           e.description.startsWith(QLatin1String("UNIQUE constraint failed")) ||
           e.description.startsWith(QLatin1String("PRIMARY KEY must be unique"));
}

} // namespace db
