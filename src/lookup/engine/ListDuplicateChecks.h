#pragma once
// The duplicate checks of the list catalogue, made against the caller's recordset before a
// chosen variant or classification is added to it: a variant already in the code's list,
// a code that already has more than 99 variants, a classification already allowed.

#include "platform/db/Recordset.h"

#include <QString>

// True when the choice is refused; the user has then been told why.
// A variant already in the code's list (159), or a code with more than 99 variants (228 + "'99'!").
bool refusedVariant(const db::RecordsetPtr &callerRecord, db::Recordset &chosen);
// A classification already allowed for the causal (159).
bool refusedClassification(const db::RecordsetPtr &callerRecord, db::Recordset &chosen);
