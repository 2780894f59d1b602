#pragma once
// The purchase pricing of the picker's row (PrezCar): on the load side the row is priced from
// the article's supplier prices (tbArtForn) by the quantity break it reaches, or from the
// article's own purchase prices; with several suppliers "Elenco Fornitori" opens for a choice.

#include "platform/db/Recordset.h"

#include <QString>

class frmSeekA;

// Prices `picker`'s row for the calling document's `header` (its DATA, CODICE_CF), the
// article's current row, the causal type and the party kind.
void PrezCar(frmSeekA &picker, const db::RecordsetPtr &header, const db::RecordsetPtr &article, const QString &causal,
             const QString &partyKind);
