#pragma once
// The demonstration company's documents of a year: the booklet list, the rows of the
// transport documents, goods received and customer orders that the demo parties carry, and
// sale invoices, accompanying invoices and credit notes with their rows, so that the
// document search lists real cases. Installed with the demo option only, after the demo
// parties; a table that already holds rows is left alone, so a second run adds nothing.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db
{
class Session;
}

// `open` gives the session of a company catalogue by its base name ("BOLLE", "FATTURE",
// "MOVIMENT", "CLIENTI"); `years` the per-year tables to fill.
void seedDemoDocuments(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                       const QList<int> &years);
