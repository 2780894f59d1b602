/*
 * Multiplies out one cost row and has the database add up a job's stored totals.
 */
#include "jobs/engine/JobSundryCosts.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

double sundryCostTotal(double quantity, double unitAmount)
{
    return unitAmount * quantity;
}

double sundryCostsSum(db::Connection &connection, const QString &yy, qlonglong job)
{
    const db::RecordsetPtr sum = connection.OpenRecordset(
        QStringLiteral("SELECT SUM(PREZZ_VEND) AS TOT FROM tbCostiVari") + yy + QStringLiteral(" WHERE NUMERO_DOC = ?"),
        {job});
    if (!sum || sum->Eof())
        return 0;
    // SUM over no rows still returns one row, holding Null, which is read as 0.
    return sum->value(QStringLiteral("TOT")).toDouble();
}
