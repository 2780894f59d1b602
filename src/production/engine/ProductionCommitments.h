#pragma once
// Production commitments of articles (tbImpProd of ARTICOLI, one row per article, kind "C"
// production receipt or "L" production launch, and receipt or launch code; the article's
// total in QTAPROD of the first warehouse's tbArt). A job line commits its article for every
// open receipt and launch of the job; removing the line takes the commitment back.
//
// The routines run on the caller's ARTICOLI connection and inside its transaction when it has
// one (a posting: the job line, the stock and the commitments are kept or dropped together);
// the launches of PRODUZ are read through its cross-catalogue name on that connection. They
// throw the data layer's error.

#include <QString>

namespace db
{
class Connection;
class Recordset;
} // namespace db

// The commitments of one document line: for every open receipt (tbCarP of document
// `document`, RUNDOC 0) and open launch (tbLanc, CARCOMP 0, of job `document` when `kind` is
// "C", else of document `document`) the article's commitment moves by `quantity` (signed:
// negative takes it back) times the receipt's or launch's row quantity. With `explode` the
// components of the article's bill of materials are committed instead of the article.
void ElabSitProdDC(db::Connection &articoli, const QString &kind, long document, long article, double quantity,
                   bool explode);

// One source row applied to the commitments: kind 9 (receipt row, TIPO "C") or 10 (launch row,
// TIPO "L"), the row's quantity `rowQuantity`, the receipt or launch code `reference`, the
// article in `customerOrder` (negative: explode its bill one level) and the multiplier
// `quantity` (an increase when ≥ 0, else a decrease). A decrease never takes more from the
// article's total than the commitment row held.
void ElabPIP(db::Connection &articoli, int kind, double rowQuantity, long reference, long customerOrder,
             double quantity);

// One source row of the family's order and launch windows applied to the commitments, by kind:
// 1, 3 and 4 take back a receipt's commitment ("C"), 2 adds one, 5 adds a launch's ("L") and 7
// takes it back, each for the row's NUMERO1 and QUANTITA (an assembly, ASSIEME, commits its
// valid components instead); 6 adds and 8 takes back a launch's commitment for the row's own
// NUMERO and QUANTITA2. `customerOrder` is recorded on a new row, and an addition with a
// customer order above 0 looks only at the rows of that order. `quantity` multiplies the base
// quantity; a take-back never takes more than the commitment row held.
void ElabPIP(db::Connection &articoli, int kind, db::Recordset &sourceRow, long reference, long customerOrder,
             double quantity);
