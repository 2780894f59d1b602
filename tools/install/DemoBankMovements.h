#pragma once
// The demonstration company's bank movements: for each year installed, a dozen receipts
// and payments on its bank accounts, entered by hand or as if posted from the journal
// (dates of 6 and 8 characters), some ticked off, one extendable, one budget movement.
// Installed with the demo option only; running it again gives the same rows.

#include <QList>

namespace db
{
class Session;
}

// `contabpn`, `ximpostaz`, `contab`: the catalogues of company 001; `years`: four-digit
// years whose tables tbTesor<yy> exist.
void seedDemoBankMovements(db::Session &contabpn, db::Session &ximpostaz, db::Session &contab, const QList<int> &years);
