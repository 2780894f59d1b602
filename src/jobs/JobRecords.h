#pragma once
// The test the jobs windows make before they read a header or a line: the recordset is there
// and stands on a current record.

#include "platform/db/Recordset.h"

inline bool commOnRecord(const db::RecordsetPtr &rs)
{
    return rs && rs->hasCurrentRecord();
}
