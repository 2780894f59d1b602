#pragma once
// The bank-cost kinds of the treasury classifications (`tbTClas.CALCSPE`): code 1 to 16
// names the cost column of the bank account (`tbBanche`) that a movement of that
// classification costs. The codes are the positions + 1 of the "Spese-Costi" list, whose
// vocabulary (category 217) keeps this order; 0 and any other code mean no cost.

#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>

// The sixteen cost columns of a bank account, in code order (code 1 first).
const QStringList &bankCostColumns();

// The cost column of a code, or an empty text for a code outside 1 to 16.
QString bankCostColumn(int code);

// The cost that a classification's cost code gives on the bank row where `bank` stands:
// the amount of the code's column (a fixed amount per movement), 0 for any other code, for
// an empty cost or when the recordset stands on no row. An error shows the error box with
// "Sect. ElabCostBank()" and gives 0.
double ElabCostBank(const db::RecordsetPtr &bank, int code);
