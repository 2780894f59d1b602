#pragma once
// The head of an accounting entry filled from an accounting causal (tbCaus): operator,
// currency, the causal's number, description and note, its VAT registers, flags and links.
// The journal posting calls it in mode 1 with its own open-items and withholding flags; the
// coded-table lookup, when the user picks a causal for an entry head, in mode 0.

#include "platform/db/Recordset.h"

#include <QString>

// Fills the current record of `head` from the current record of `causal` (a tbCaus row)
// for causal `number`. `description` empty: the causal's own; `note` empty: the causal's
// note for causals above 9 other than 32, 33 and 34 (the caller's note receives it too).
// Mode 0 takes the open-items and withholding management from the causal, mode 1 from the
// two flags. The head is not saved. 0, or -1 after an error (shown with
// "Sect. ElabDatiCaus()").
int ElabDatiCaus(short mode, const db::RecordsetPtr &head, const db::RecordsetPtr &causal, short number,
                 const QString &description, QString &note, short openItems, short withholding);
