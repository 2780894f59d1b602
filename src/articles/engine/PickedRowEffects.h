#pragma once
// What a picked article's row does to its document besides the row itself: the row's
// packaging levy, the row's packages and weights added to the document's header, and the
// row of the document's fiscal warehouse movement. Which callers each effect serves is fixed
// here, by the caller code of the picker.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <memory>

// The packaging levy of the row `row` (not yet saved) of a picked article `article`: it runs
// when the year's options are loaded, for every caller but 0, 7, 8, 9, 11, 15, 4000 and
// 40000, on a header that carries the levy flag SOGGCONAI (a job's header carries none) and
// a row that has the levy's columns. The caller saves the row.
void pickedRowLevy(const QString &caller, db::Recordset &article, db::Recordset &header, db::Recordset &row);

// The fiscal causal of the movement a picked row is mirrored in: 5 for callers 9, 10, 16 and
// 33; 3 for 11 and 14; the header's CODICE_CAUS for 2, 8, 12 and 13; AutoFattCod for 38 when
// AutoFatt is off; otherwise 0 (no movement).
long pickedRowFiscalCausal(const QString &caller, db::Recordset &header);

// After the saved row `row` of `quantity` (in the row's unit): the article's packages and
// weights go into `header` (with its COLLPES1 set; the caller saves the header), and, except
// for callers 2, 15 and 60, the row joins the document's fiscal warehouse movement through
// `connection` (in its transaction). Throws the data layer's error when the movement refuses
// the row.
void pickedRowHeaderAndMirror(const std::shared_ptr<db::Connection> &connection, const QString &caller,
                              db::Recordset &article, db::Recordset &header, db::Recordset &row, double quantity);
