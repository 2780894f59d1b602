#pragma once
// The provisional articles of a company: the articles whose code begins with the automatic
// code prefix (the option AutoCda, "NUOVO" by default), created on the fly and never given
// their own code. A single-file repair of ARTICOLI purges them.

#include <QString>

// The number of provisional articles in the ARTICOLI catalogue of `companyFolder`.
int provisionalArticleCount(const QString &companyFolder, const QString &prefix);

// Deletes the provisional articles with their totals (tbArt<w>) and stock batches
// (tbSituaz<w>) in every warehouse, in one transaction: a row another workstation holds
// refuses the whole purge and nothing is deleted. The prefix is compared as text (its LIKE
// wildcards match themselves); a blank prefix is refused, since it would name every article.
// Returns the number of articles deleted; throws on failure.
int purgeProvisionalArticles(const QString &companyFolder, const QString &prefix);
