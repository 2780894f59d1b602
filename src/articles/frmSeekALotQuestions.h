#pragma once
// The batch questions of the picker's quantity handler, before the quantity checks.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

class frmSeekA;

// Asks about a batch of `article` already on order from the document's supplier (242), opens
// the variant boxes for the row's batch code (a new code with the automatic batches), and
// takes the supplier's invoice from the document's header as batch code (243 when it is
// missing). False when the handler ends here (a "No", or the callers 402 and 403).
bool batchQuestionsPassed(frmSeekA &picker, const db::RecordsetPtr &header, const QVariant &article,
                          const QString &causal, const QString &partyKind);
