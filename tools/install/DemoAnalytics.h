#pragma once
// The demonstration company's analytic set-up: the cost/revenue centres of a small
// manufacturing company, an analytic chart (categories, groups, detail accounts with their
// kind of cost, cost class and default centre) and the analytic split of the general
// cost and revenue accounts. Installed with the demo option only; a table that already holds
// rows is left alone, so a second run adds nothing.

#include <QList>
#include <QString>
#include <QStringList>

namespace db
{
class Session;
}

// `contab`: the CONTAB catalogue of the demonstration company; `folder`: data/demo/analytics
// (centres.tsv, chart.tsv, splits.tsv).
void seedDemoAnalytics(db::Session &contab, const QString &folder);

// The rows of a demonstration TSV file (its header line skipped), each split into its
// tab-separated cells.
QList<QStringList> readDemoRows(const QString &file);
