#pragma once
// The demonstration company's bank movements with a subject, for the treasury analyses: for
// each year installed, receipts from its first customers and payments to its first suppliers
// (by code and name) on its first two bank accounts, settled and budget ones, so that the
// per-subject and actual-against-budget analyses have figures in every year. Installed with
// the demo option only, after the bank movements (whose seed empties the years' tables).

#include <QList>

namespace db
{
class Session;
}

// `contabpn`, `ximpostaz`, `contab`, `clienti`: the catalogues of company 001; `years`:
// four-digit years whose tables tbTesor<yy> exist.
void seedDemoTreasuryAnalyses(db::Session &contabpn, db::Session &ximpostaz, db::Session &contab, db::Session &clienti,
                              const QList<int> &years);
