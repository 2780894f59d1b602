#pragma once
// The demonstration company's journal: its bank sub-accounts linked to the demonstration
// bank accounts, and a few entries posted through the journal posting of the program as the
// job fulfilment posts them: a sales invoice (header, protocol and causal lines), a
// customer's collection on the first bank and a supplier's payment on the second, which the
// treasury engine turns into bank movements ("Movimenti Tesoreria" shows them). Installed
// with the demo option only, after the bank accounts and the parties, into the last year.

#include <QString>

namespace db
{
class Session;
}

// `dataSource`: the installation's server line; `dataDrive`: its data drive letter;
// `year`: the four-digit year posted into.
void seedDemoPostings(db::Session &contab, const QString &dataSource, const QString &dataDrive, int year);
