#pragma once
// The demonstration company's jobs for the totals window: in the working year, a job whose
// final offer is computed from its costs with a mark-up and a discount ("Calcolo Offerta
// Finale"), a job quoted in US dollars (CAMBIO 1.10: dollars per euro) with an offer typed by
// hand, and a final job ("Consuntivo") whose processing lines were worked on two days, with
// its preventive figures. Their totals are those the job's recalculation gives. Installed with
// the demo option only, after the other demo jobs; a second run adds nothing.

#include "install/DemoJobHead.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db
{
class Session;
}

// `open` gives the session of a catalogue by its stored path below the installation's root.
void seedDemoJobTotals(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                       const QList<int> &years);

// The heads of the jobs the loader writes in working year `year`, in the order it writes them,
// by the company's customers (`clienti`).
QList<DemoJobHead> demoJobTotalsHeads(db::Session &clienti, int year);
