#pragma once
// The supplier's instalments restated at the net amount of a withholding invoice: the
// instalments of the invoice (tbSospA) and the entry's open items (tbPartite), both of ANNI,
// share the net amount in the proportion of their present amounts (core/AmountSpread: to the
// cent, by the largest remainder). The instalments are found by the invoice's number
// (FATTFORN, a whole number; another text matches none), supplier, document date and suffix;
// they are restated for the system's causals only (NUMCAUS up to 37, 34 in the United States)
// and when the invoice has a number. The entry's open items are restated in any case, also
// when the invoice has no instalments of its own: they then schedule what the supplier is
// owed, as the entry's supplier rows say.
//
// The rows are written on the posting's connection by their cross-catalogue name, inside its
// transaction; a failure is raised to the posting.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <vector>

// `header`: the entry's tbPNota<yy> row; `amount`: the net amount to pay (SOMMAPAG).
void GestRitPag(db::Connection &journal, const db::RecordsetPtr &header, double &amount);

// `total` spread in the proportion of `shares` (equally when they add up to 0), each part
// rounded to NumDec decimals by the largest remainder.
std::vector<double> spreadByShares(double total, const std::vector<double> &shares);
