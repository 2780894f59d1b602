#pragma once
// The quantity in production of every article of the first warehouse (tbArt.QTAPROD), rebuilt
// from the production commitments that remain (the sum of tbImpProd.QTAPROD of the article, 0
// when it has none): what a range deletion of production loads or launches with their
// commitments leaves behind. One statement on the articles' catalogue, in the connection's
// transaction when it has one.

namespace db
{
class Connection;
}

// `articles`: a connection to ARTICOLI. Returns the articles rewritten.
long long rebuildProductionQuantities(db::Connection &articles);
