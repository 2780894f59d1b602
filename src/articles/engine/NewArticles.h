#pragma once
// New articles created by the import of document rows: the article with the company's
// defaults for new articles and one stock-total row tbArt<w> in every warehouse, written as
// one whole.

#include <QString>
#include <QStringList>

namespace db
{
class Connection;
}

struct NewArticle {
    QString code;
    QString description; // empty: message 880
    bool billOfMaterials = false;
    QString drawingCode; // CODDS
    QString revision;    // REVV
};

// The code of an article created without one: the option AutoCda followed by the highest
// article number + 1 ("NUOVO" and 1235 give "NUOVO1235").
QString generatedArticleCode(db::Connection &articoli);

// Writes the article (unit UmArt, VAT CodIvaDef/PercIvaDef, currency ValutaDes, the working
// date as purchase date …) and a tbArt<w> row for each of `warehouseCodes` (tbDepositi
// codes, "1" the first warehouse), on `articoli`: inside the caller's transaction when it has
// one, else in one of its own, so that a failure leaves no article behind. Returns the new
// article's NUMERO; throws the data layer's error on a failure.
long createArticle(db::Connection &articoli, const NewArticle &article, const QStringList &warehouseCodes);
