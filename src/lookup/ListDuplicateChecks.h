#pragma once
// The duplicate checks of the list catalogue, made against the caller's recordset before a
// chosen variant or classification is added to it: a variant already in the code's list,
// a code that already has more than 99 variants, a classification already allowed.

#include "platform/db/Recordset.h"

#include <QString>

// True when the choice is refused; the user has then been told why (message 159, or
// message 228 followed by "'99'!"). Kinds without a check are never refused.
bool choiceIsDuplicate(const QString &kind, const db::RecordsetPtr &callerRecord, db::Recordset &chosen);
