#pragma once
// The repair of the stock lots of every warehouse (tbSituaz<w> of ARTICOLI): dead lots
// deleted, lots of one supplier, variants, currency and price merged into the newest one,
// the article totals rewritten from the lots, and the merged lot priced at the weighted
// average.

#include <QString>

namespace db
{
class Connection;
}

// True when the lot `sqz` of the warehouse of suffix `warehouse` has lost its order link on
// the side `kind` ("F" supplier, "C" customer): no reservation row of tbSituaz0, or exactly
// one with a quantity of 0 or less.
bool VerifMag00(db::Connection &articles, const QString &warehouse, int sqz, const QString &kind);

// Walks every warehouse and article of the company's ARTICOLI, the lots of an article read
// newest first within each group of supplier, variants and currency, each lot once: a dead
// lot goes with its reservation rows; a lot whose price equals its group head's, or either of
// them 0, is merged into the head. With `rewriteTotals` the article's QUANTITA, ORDINATO and
// IMPEGNATO become the sums over its remaining lots (QTAPROD the production commitments of
// the first warehouse, 0 in the others); with `weightedAverage` a merged head takes the
// weighted average price rounded to the currency's decimals and the currency 1, and lots with
// an open order or commitment are left out (also with the company option FrzMovOrd, which is
// first confirmed and then drops every reservation row at the end). Each article's changes
// are one transaction: a failure (a lot another workstation holds, a table that cannot be
// read) keeps the articles done before, leaves that article as it was and ends in the error
// box naming the warehouse and the article. Control characters at the end of the article
// codes are cut. True when the walk ran to its end.
bool VerifCarichiMag(const QString &companyFolder, bool rewriteTotals, bool weightedAverage);
