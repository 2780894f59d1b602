#pragma once
// Reading one record of a list again: what another connection saved since the list was read.

#include "platform/db/Recordset.h"

namespace db
{

// Reads the current record of `rs` again by its key, without locking it, so that it shows what
// is stored now; nothing is written, the record's listeners hear of it as of an update.
// adErrRowNotFound when another connection deleted it (or changed its key); adErrNotSupported
// when the recordset has no table to read it from.
void resyncCurrent(Recordset &rs);

} // namespace db
