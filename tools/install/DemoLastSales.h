#pragma once
// The demonstration company's last sale prices (data/demo/articles/last-sales.tsv): sales of the
// drill and the screws to two customers, found by name. Runs after the articles are seeded;
// adds nothing when the company has last sales already.

#include <QString>

namespace db
{
class Session;
}

void seedDemoLastSales(db::Session &articoli, db::Session &clienti, const QString &folder);
