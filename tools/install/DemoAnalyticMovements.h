#pragma once
// The demonstration company's posted analytic movements: a bank-charges entry and a
// bank-interest entry, posted on the first bank through the journal posting as the program
// posts them; their accounts are split 60/40 over two centres, so the analytic engine turns
// each into an analytic movement of two lines ("Movimenti Analitici" lists them). Installed
// with the demo option only, after the journal's own demonstration postings, into the last
// year.

#include <QString>

// `dataSource`: the installation's server line; `dataDrive`: its data drive letter;
// `year`: the four-digit year posted into.
void seedDemoAnalyticMovements(const QString &dataSource, const QString &dataDrive, int year);
