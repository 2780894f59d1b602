/*
 * Lists customer order lines that have RUN at 0, a line number above 0 and an order total above 0.
 * Dates stored as text are converted inside the SELECT, using a style and a month position taken
 * from the installation's settings. The fulfilment choice is turned into a fixed piece of SQL, so
 * the statement carries no bound values. The old data is cleared before the query, except in a
 * simulation, and -1 reports success.
 */
#include "monitor/engine/BiOpenOrders.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "monitor/engine/BiRun.h"

namespace bi
{

short ElabOpt3(BiRun &run)
{
    try {
        run.write(QStringLiteral("Starting process ElabOpt3()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Opening database(s) ..."));
        // Combo5: "NO" the unfulfilled orders, "SI" the fulfilled ones, blank both.
        const QString fulfilled = run.parameters.fulfilled.trimmed().toUpper();
        // Stays empty for words other than NO and SI, which leaves both kinds in. The text starts
        // with " AND" because it is attached to the end of the WHERE, ahead of the ORDER BY.
        QString condition;
        if (fulfilled == QLatin1String("NO"))
            condition = QStringLiteral(" AND RUNDOC = 0");
        else if (fulfilled == QLatin1String("SI"))
            condition = QStringLiteral(" AND RUNDOC = 1");
        QString customers = QStringLiteral("CLIENTI");
        // The customers' table is in another database, so its name is completed for the company
        // before it goes into the join.
        NomeDbDitta(customers, GCompanyFolder().PathDitta);
        // A blank delivery date is made NULL before conversion, since SQL Server converts an empty
        // text to 1 January 1900. For the order date "15/03/2024", with the month at place 4,
        // ANNO_MESE is "2024 03". Some columns are repeated or have no name, so they can be told
        // apart only by position: keep their order and number.
        const int style = biDateStyle();
        // The order and delivery dates are date texts: read through the date function they
        // reach the sheet as date cells; the month of the year-and-month group is the stored
        // text's, where the installation's order puts it.
        const QString sql =
            QStringLiteral(
                "SELECT tbMovOC.NUMERO_DOC, tbMovOC.NUMERO_DOC, CONVERT(date, tbMovOC.DATA, %1) AS DATA, "
                "RTrim(CAST(YEAR(CONVERT(date, tbMovOC.DATA, %1)) AS varchar(4))) + ' ' + SUBSTRING(tbMovOC.DATA, %3, "
                "2) AS ANNO_MESE, tbMovOC.CODICE_CF, tbMovOC.NOMIN_CF, '1', tbMovvOC.CODICE, tbMovvOC.DESCRIZION, "
                "tbMovvOC.QUANTITA2, tbMovvOC.QUANTITA1, tbMovvOC.PREZZ_SCONT, "
                "CASE WHEN RTrim(tbMovOC.DATACONS) = '' THEN NULL ELSE CONVERT(date, tbMovOC.DATACONS, %1) END, "
                "CASE WHEN RTrim(tbMovOC.DATACONS) = '' THEN NULL ELSE CONVERT(date, tbMovOC.DATACONS, %1) END, "
                "'', '', tbMovvOC.PREZZ_VEND "
                "FROM tbMovOC INNER JOIN %2.dbo.tbClienti ON tbMovOC.CODICE_CF = tbClienti.CODICE "
                "INNER JOIN tbMovvOC ON tbMovOC.NUMERO_DOC = tbMovvOC.NUMERO_DOC "
                "WHERE tbMovvOC.RUN = 0 AND tbMovOC.TOTXXX > 0 AND tbMovvOC.NUMERO > 0")
                .arg(style)
                .arg(customers)
                .arg(storedMonthPlace()) +
            condition + QStringLiteral(" ORDER BY tbMovvOC.SQZ");
        run.extractToSheet(QStringLiteral("MOVIMENT.mdf"), sql);
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt3()"));
        return 0;
    }
}

} // namespace bi
