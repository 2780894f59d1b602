#pragma once
// The demonstration company's articles (data/demo/articles): hardware, tools, electrical and
// plumbing material, paints, packaging, a made-to-measure panel priced by its data sheet, two
// bills of materials and a service, kept in two warehouses (the main one and a branch, whose
// stock tables are created here) with their stock batches, the customers' own codes of some
// of them and the suppliers' price rows. Groups, brands, customers and suppliers are found by
// name in the catalogues seeded before. Installed with the demo option only; nothing is added
// when the company already has articles.

#include <QString>

namespace db
{
class Session;
}

// `articoli`, `clienti`: the catalogues of company 001; `varie`: the shared one; `folder`:
// data/demo/articles; `articoliScript`: the schema of ARTICOLI (its per-warehouse tables).
void seedDemoArticles(db::Session &articoli, db::Session &clienti, db::Session &varie, const QString &folder,
                      const QString &articoliScript);

// The prices of the demonstration data sheets (written as the Italian installation keeps them,
// "28,50") in the number form of a US installation ("28.50"), which the picker's price box
// reads.
void storeDemoDataSheetPricesUsForm(db::Session &articoli);
