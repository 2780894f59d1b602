#pragma once
// A party's credit exposure: its open instalments, the transport documents not yet
// invoiced, the orders not yet fulfilled and the suspended warehouse movements, each read
// from its own database of the company.

#include <QString>

// `mode` 1 customer, 2 supplier; a negative mode leaves out the open instalments and is
// turned into its absolute value. Each of the three totals receives the sum of its query
// added to what it held (callers pass 0). The result is the instalment sum plus the three
// totals; when a database cannot be opened the sums after it are skipped. Only open
// instalments count (CONTROLLO other than "*", a Null counting as open); a Null amount counts
// 0. Amounts are summed as numbers. Errors go to the error box ("Sect. CalcTotFido()").
// `complete` (when given) tells whether every source was read: an exposure that misses one
// is lower than the party's true exposure and must not pass a credit check as a sound one.
double CalcTotFido(int &mode, int partyCode, double &transportTotal, double &orderTotal, double &movementTotal,
                   bool *complete = nullptr);
