#pragma once
// The demonstration company's rows that the business-intelligence extractions read besides its
// documents: the sub-categories, material and pack quantity of the articles; the invoice lines
// of the years before the working one on articles of the catalogue (so that the sales by
// customer and by sub-category find their article); customers' special prices over two years,
// one ended and one open; and production batches of those prices, one of them settled.
// Installed with the demo option only, after the demo articles and documents; a second run
// adds nothing.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db
{
class Session;
}

// `open` gives the session of a catalogue by its stored path below the installation's root.
void seedDemoBusinessIntelligence(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                                  const QList<int> &years);
