#pragma once
// A demonstration quote taken up by its customer: the quote (all of it fulfilled) became a
// customer order whose row commits a lot of the main warehouse, with the kind-"C" reservation
// of that lot for the order. The lot's and the article's commitments are those of the stock
// demonstration; the reservation is what makes them agree. Installed with the demo option
// only, after the demo articles and forecast sources; a second run adds nothing.

#include <functional>
#include <memory>

#include <QString>

namespace db
{
class Session;
}

// `open` gives the session of a catalogue by its stored path below the installation's root.
void seedDemoQuoteCommitment(const std::function<std::shared_ptr<db::Session>(const QString &)> &open, int year);
