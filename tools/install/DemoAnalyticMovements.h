#pragma once
// The demonstration company's posted analytic movements: a bank-charges entry and a
// bank-interest entry, posted on the first bank through the journal posting as the program
// posts them; their accounts are split 60/40 over two centres, so the analytic engine turns
// each into an analytic movement of two lines ("Movimenti Analitici" lists them). Installed
// with the demo option only, after the journal's own demonstration postings, into the last
// year.

#include <QList>
#include <QString>

// `dataSource`: the installation's server line; `dataDrive`: its data drive letter;
// `year`: the four-digit year posted into.
void seedDemoAnalyticMovements(const QString &dataSource, const QString &dataDrive, int year);

// The demonstration company's year of analytic movements, entered in the analytics: a
// movement of costs ("COSTI GENERALI") and one of revenues ("RICAVI DIVERSI"), whose lines
// are, for each month (competence on the 15th), the accounts and centres of `movements.tsv`
// with their monthly amounts (two centres, the five specific cost classes and revenues); and the first
// job of the year, whose dated lines carry a revenue account and its centre, so that the
// balance by job and jobs against budget have a job to show. Into the last year; added once
// (an upgrade finds its lines and adds nothing).

namespace db
{
class Session;
}

void seedDemoAnalyticYear(db::Session &contabpn, db::Session &contab, db::Session &commesse, const QString &folder,
                          const QList<int> &years);
