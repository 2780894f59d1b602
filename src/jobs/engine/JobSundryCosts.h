#pragma once
// The miscellaneous costs of a job (tbCostiVari<yy> of COMMESSE): each row's total is its unit
// amount times its quantity, and the job header's COSTIVARI takes the sum of the totals.

#include <QString>

namespace db
{
class Connection;
}

// A cost row's total: the unit amount times the quantity.
double sundryCostTotal(double quantity, double unitAmount);

// The sum of PREZZ_VEND over the rows of `job` in tbCostiVari followed by `yy` (0 without rows).
double sundryCostsSum(db::Connection &connection, const QString &yy, qlonglong job);
