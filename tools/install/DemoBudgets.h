#pragma once
// The demonstration company's analytic budget: a year of monthly budget rows on a few
// accounts and centres (data/demo/budgets/budget.tsv: account, centre, monthly amount,
// note) and two analytic contracts marked to run, a monthly service fee dated at month ends
// and a quarterly insurance (contracts.tsv, contract-rows.tsv, linked by their first column).
// Descriptions and kinds come from the analytic chart, centre numbers from the centres, so
// it runs after the analytic set-up. Installed with the demo option only; a table that
// already holds rows is left alone.

#include <QList>
#include <QString>

namespace db
{
class Session;
}

// `contab`: the CONTAB catalogue of the demonstration company; `folder`: data/demo/budgets;
// `years`: the installation's four-digit years; the latest is the year of the budget and of
// the contracts (none: nothing is installed).
void seedDemoBudgets(db::Session &contab, const QString &folder, const QList<int> &years);
