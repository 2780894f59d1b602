#pragma once
// "Calcola Prezzi Acq.": the base price of a job's article lines refreshed from the articles'
// price, all lines or none.

#include <QString>

namespace db
{
class Connection;
}

// Every article line ("A") of `job` in `linesTable` whose base price PREZZ_ACQU differs from
// its article's PREZZ_VEN1 (in the catalogue of `articlesConnectionString`) takes that price
// and is repriced from its delivered quantity by the pricing mode (`discountMode`: the job's
// RICARSCON). Free ("V") and processing ("L") lines and lines whose article is gone are not
// touched. One transaction of `connection`: a failure (a line held elsewhere, a write
// refused) rolls every line back and is thrown. The number of lines changed.
int refreshJobPurchasePrices(db::Connection &connection, const QString &articlesConnectionString,
                             const QString &linesTable, qlonglong job, bool discountMode);
