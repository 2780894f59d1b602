#include "jobs/engine/JobLinesVat.h"

#include "platform/db/Connection.h"

long long applyVatToJobLines(db::Connection &connection, const QString &linesTable, const QVariant &job,
                             const QVariant &vatCode, double vatRate, double nonDeductible)
{
    // the row's CODICE_IVA holds its VAT percentage, written as the lines keep it
    return connection.Execute(QStringLiteral("UPDATE ") + linesTable +
                                  QStringLiteral(" SET CODICE_IVA = ?, ALIQCOD = ?, PERC_IND = ? WHERE NUMERO_DOC = ?"),
                              {QString::number(vatRate), vatCode, nonDeductible, job});
}
