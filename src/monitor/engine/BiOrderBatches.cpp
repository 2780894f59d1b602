/*
 * Pairs customer order lines with production batches of the same article and customer, reading the
 * batches from the company's production database. The base SELECT already has its WHERE, so the
 * optional delivery range is simply added at the end together with its two values. The run then
 * receives both and fills the sheet. The result is -1 when that is done and 0 when clearing fails
 * or an exception is reported.
 */
#include "monitor/engine/BiOrderBatches.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "monitor/engine/BiRun.h"
#include "platform/vb/Dates.h"

namespace bi
{

short ElabOpt14(BiRun &run)
{
    try {
        run.write(QStringLiteral("Starting process ElabOpt14()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Opening database(s) ..."));
        // SQL Server reads style 101 as month/day/year and 103 as day/month/year. The wrong one
        // would swap day and month or make the conversion fail.
        const int style = GLocale().Iso == QLatin1String("US") ? 101 : 103;
        QString production = QStringLiteral("PRODUZ");
        NomeDbDitta(production, GCompanyFolder().PathDitta);
        // The WHERE tests columns of the batch, which are NULL when none is found, so a line
        // without a batch of LOTTO 11 for its own customer does not come out. A line with several
        // such batches comes out once for each.
        QString sql =
            QStringLiteral(
                "SELECT tbMovvOC.CODICE, tbMovvOC.DESCRIZION, tbMovvOC.QUANTITA2 AS QTA_ORD, tbMovvOC.QUANTITA AS "
                "RESIDUO, tbMovOC.CODICE_CF, tbMovOC.NOMIN_CF, %1 AS DATA, %2 AS DATACONS, tbSdPrd.NUMERO_DOC AS "
                "REF_SP, tbSdPrd.LOTTO, tbSdPrd.AX AS DIM_X, tbSdPrd.BX AS DIM_Y, tbSdPrd.CX AS DIM_Z, "
                "tbSdPrd.CODICE_MAT, tbSdPrd.PESO FROM tbMovOC INNER JOIN tbMovvOC ON tbMovOC.NUMERO_DOC = "
                "tbMovvOC.NUMERO_DOC LEFT JOIN %3.dbo.tbSdPrd ON tbMovvOC.CODICE = tbSdPrd.CODICE WHERE "
                "(tbMovvOC.RUN = 0 AND tbMovvOC.ESCL = 0) AND tbSdPrd.LOTTO = 11 AND tbMovOC.CODICE_CF = "
                "tbSdPrd.CODICE_CF")
                .arg(biDateColumn(QStringLiteral("tbMovOC.DATA"), style),
                     biDateColumn(QStringLiteral("tbMovvOC.DATACONS"), style), production);
        QVariantList values;
        // the delivery dates, bound as dates; without a from-date every open line
        if (const std::optional<QDate> from = dateOfStoredText(run.parameters.fromDate)) {
            // With a from-date of 1 March and a blank to-date, both ends are 1 March. A to-date
            // that cannot be read also ends up as the from-date, through value_or below.
            const std::optional<QDate> to =
                run.parameters.toDate.trimmed().isEmpty() ? from : dateOfStoredText(run.parameters.toDate);
            sql += QStringLiteral(" AND CONVERT(datetime, tbMovvOC.DATACONS, %1) BETWEEN ? AND ?").arg(style);
            values << *from << to.value_or(*from);
        }
        run.extractToSheet(QStringLiteral("MOVIMENT.mdf"), sql, values);
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt14()"));
        return 0;
    }
}

} // namespace bi
