#pragma once
// The batch of a sale row in the picker: the batches of the article with free stock, oldest
// first; one batch prices the row at once, several open "Situazione Carico" for a choice.

#include "platform/db/Recordset.h"

#include <optional>

class frmSeekA;
class frmSeekSt;

// The batch step of the sale pricing of `picker`'s current article: the purchase price of the
// batch it ends on (the oldest, or the one chosen), nothing without a batch.
std::optional<double> saleBatchStep(frmSeekA &picker, const db::RecordsetPtr &article);

// "Conferma" of the batch choice: the chosen batch's purchase price, currency, supplier and
// variants into the picker, the quantity cut to the batch's free stock when it cannot cover
// it; message 5 without a batch (the window stays).
void ElabCarScar(frmSeekSt &window, frmSeekA &picker);
