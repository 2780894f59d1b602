#pragma once
// The demonstration company's article variants and reservations (data/demo/articles): the
// work gloves in three sizes and two colours, their stock batches by variant, two customer
// orders reserving part of a batch, and a picture of the cordless drill in the company's
// picture folder. Runs after the articles are seeded; adds nothing twice.

#include <QString>

namespace db
{
class Session;
}

// `articoli`: ARTICOLI of company 001; `folder`: data/demo/articles; `pictureFolder`: the
// company's IMMAGINI folder on the host.
void seedDemoArticleVariants(db::Session &articoli, const QString &folder, const QString &pictureFolder);
