#pragma once
// The demonstration company's production quote of the working year, to be fulfilled into a
// customer job or a customer order: the customer, terms and lines of the year's first job, a
// long note, the quote's production line (pieces and production price) and one attached
// document. Installed with the demo option only, after the demo jobs; a second run adds
// nothing.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db
{
class Session;
}

// `open` gives the session of a catalogue by its stored path below the installation's root.
void seedDemoQuotes(const std::function<std::shared_ptr<db::Session>(const QString &)> &open, const QList<int> &years);
