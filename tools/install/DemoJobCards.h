#pragma once
// The demonstration company's jobs for the job card: the traffic light looks seven days
// ahead (tbConf1.SEMAFORO), the first demo customer has a destination of its own (tbSediC),
// and the working year gains a job with an open line due before the working day, one with an
// open line due within the week, one whose lines are all due later, a job in discount mode,
// and a job without a customer. The overdue job's customer ships to its destination; its
// lines show a fulfilled and an excluded line beside the open ones. Installed with the demo
// option only, after the other demo jobs; a second run adds nothing.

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
void seedDemoJobCards(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                      const QList<int> &years);

// The heads of the job cards the loader writes in working year `year`, in the order it writes
// them, by the company's customers (`clienti`); none when the company has no customer.
QList<DemoJobHead> demoJobCardHeads(db::Session &clienti, int year);
