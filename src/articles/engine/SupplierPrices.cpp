/*
 * Computes net purchase prices per quantity break, checks the thresholds between breaks, and
 * switches an article's preferred supplier. The field names of a break come from one function,
 * which the recalculation uses to read and write the recordset row. Only the preferred supplier
 * switch writes to the database itself.
 */
#include "articles/engine/SupplierPrices.h"

#include "core/DateTexts.h"
#include "core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDate>

// The numbering is irregular: level 2 gives PREZZ_LIS2, SCONTO2, SCONTO201, SCONTO205, PREZZ_ACQ2
// and ACQ2B, while level 1 has names without a number and no threshold.
SupplierBreakFields supplierBreakFields(int level)
{
    if (level <= 1)
        return {QStringLiteral("PREZZ_LIST"), QStringLiteral("SCONTO"),     QStringLiteral("SCONTO200"),
                QStringLiteral("SCONTO204"),  QStringLiteral("PREZZ_ACQU"), QString()};
    const QString n = QString::number(level);
    return {QStringLiteral("PREZZ_LIS") + n,
            QStringLiteral("SCONTO") + n,
            QStringLiteral("SCONTO%1").arg(level + 199),
            QStringLiteral("SCONTO%1").arg(level + 203),
            QStringLiteral("PREZZ_ACQ") + n,
            QStringLiteral("ACQ%1B").arg(level)};
}

// The discounts cascade: 100 less 10, 10 and 5 percent goes 90, 81, 76.95, not 75.
double supplierNetPrice(double list, double discount1, double discount2, double discount3, int decimals)
{
    double value = list;
    for (const double discount : {discount1, discount2, discount3})
        value -= value * discount / 100;
    return ArrotDec(value, decimals);
}

// A neighbouring threshold of 0 means not set: with no third threshold, any second one passes.
int supplierThresholdMessage(int level, double value, double acq2, double acq3, double acq4)
{
    switch (level) {
    case 2:
        return value > acq3 && acq3 > 0 ? 263 : 0;
    case 3:
        return (acq4 != 0 && value > acq4) || (value > 0 && value <= acq2) ? 264 : 0;
    case 4:
        return value > 0 && value < acq3 ? 265 : 0;
    default:
        return 0;
    }
}

void Ricalcola(db::Recordset &row, int level, const QDate &workingDate, int decimals)
{
    const SupplierBreakFields f = supplierBreakFields(level);
    const auto number = [&](const QString &field) { return row.value(field).toDouble(); };
    row[f.net].setValue(
        supplierNetPrice(number(f.list), number(f.discount1), number(f.discount2), number(f.discount3), decimals));
    if (level <= 1) {
        row[QStringLiteral("DATA")].setValue(QDateTime(workingDate, QTime(0, 0)));
        return;
    }
    row[QStringLiteral("DATA1")].setValue(dashedStoredDateText(workingDate));
    // Checks all three upper breaks, not just `level`, and clears only the list price; their
    // stored net prices stay.
    for (int k = 2; k <= 4; ++k) {
        const SupplierBreakFields other = supplierBreakFields(k);
        if (number(other.threshold) == 0)
            row[other.list].setValue(0);
    }
}

bool setPreferredSupplier(db::Connection &connection, const QVariant &article, const QVariant &sqz)
{
    const bool ownTransaction = !connection.inTransaction();
    if (ownTransaction)
        connection.BeginTrans();
    try {
        // Marking comes first because its row count proves that the row belongs to the article; a
        // wrong SQZ stops here, before the other rows lose their mark.
        if (connection.Execute(QStringLiteral("UPDATE tbArtForn SET CNT = 'x' WHERE SQZ = ? AND NUMERO = ?"),
                               {sqz, article}) != 1) {
            if (ownTransaction)
                connection.RollbackTrans();
            return false;
        }
        connection.Execute(QStringLiteral("UPDATE tbArtForn SET CNT = ' ' WHERE NUMERO = ? AND SQZ <> ?"),
                           {article, sqz});
        if (ownTransaction)
            connection.CommitTrans();
        return true;
    } catch (const db::DbException &) {
        // The transaction may already have ended with the error, and a caller's own is left for
        // the caller to roll back.
        if (ownTransaction && connection.inTransaction())
            connection.RollbackTrans();
        throw;
    }
}
