#pragma once
// The demonstration company's jobs: a year of mostly closed jobs before the working year, and
// more than a screenful (over 26) in the working year, for the demo customers, with goods
// groups, states, production approvals, tickets, list codes and suffixes; each with article,
// processing and free lines, some of them without a delivery date, priced in mark-up mode
// with the company's ordinary VAT rate and the header totals of its lines. Installed with the
// demo option only, after the demo parties and the forecast sources (whose job comes first in
// the working year); a second run adds nothing.

#include "install/DemoJobHead.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db
{
class Session;
}

// `open` gives the session of a catalogue by its stored path below the installation's root
// ("DITTE\\DITTA001\\COMMESSE.mdf", "ALTRO\\VARIE.mdf"); `years` the per-year tables.
void seedDemoJobs(const std::function<std::shared_ptr<db::Session>(const QString &)> &open, const QList<int> &years);

// The heads of the jobs the loader writes in `year` (the working year's when `working`), in
// the order it writes them, by the company's customers (`clienti`).
QList<DemoJobHead> demoJobHeads(db::Session &clienti, int year, bool working);
