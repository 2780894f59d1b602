#pragma once
// The instalments of a document edited by hand in its commercial conditions, written back into
// its schedule rows (tbSosp, or tbSospA for the purchase invoices of caller 11) and its open
// items (tbPartite): instalment n takes the header's SCADTOTn and SCADDATn, for n = 1 … 5, up to
// the first instalment whose amount is 0 or Null; rows numbered outside 1 … 5 are left alone.
// Every row of both passes is written in one transaction on the year's catalogue: a row held by
// another user leaves every row as it was and the lock conflict, naming the holder, reaches the
// caller (an exception).

#include "platform/db/Recordset.h"

// `callerCode` the document host's code (10 sales invoices, 11 purchase invoices, 14 credit
// notes, 33 receipts, 38 self-invoices); `header` the document's header record. Returns the
// rows rewritten.
int CalcDocScPr(int callerCode, const db::RecordsetPtr &header);
