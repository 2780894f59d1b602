/*
 * Joins the production batches with the customers' special prices, which lie in another database,
 * narrows the statement by customer and validity, and passes it to extractToSheet.
 */
#include "monitor/engine/BiBatchPrices.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "monitor/engine/BiRun.h"

namespace bi
{

short ElabOpt9(BiRun &run)
{
    try {
        run.write(QStringLiteral("Starting process ElabOpt9()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Opening database(s) ..."));
        const int style = biDateStyle();
        QString articles = QStringLiteral("ARTICOLI");
        // The statement runs on the PRODUZ.mdf connection, so it must name the other database
        // explicitly before tbListP; NomeDbDitta prepares that name in `articles`.
        NomeDbDitta(articles, GCompanyFolder().PathDitta);
        // LOTTO must equal QUANTITA: a batch of 500 pairs only with a price whose quantity is
        // exactly 500. The WHERE already holds fixed conditions, so the later ones can each start
        // with AND.
        QString sql =
            QStringLiteral("SELECT tbSdPrd.NUMERO_DOC, tbListP.CODICE_CF, tbListP.NOMINATIVO, tbSdPrd.CODICE, "
                           "tbSdPrd.DESCRIZION, %1 AS DATA1, %2 AS DATA2, tbListP.LISTINO AS SPECIAL_PRICES, "
                           "tbSdPrd.TOTCONC AS AGREED_TOTAL, tbSdPrd.LOTTO FROM tbSdPrd INNER JOIN %3.dbo.tbListP ON "
                           "tbSdPrd.NUMERO = tbListP.NUMERO AND tbSdPrd.LOTTO = tbListP.QUANTITA AND "
                           "tbSdPrd.CODICE_CF = tbListP.CODICE_CF WHERE tbListP.SIMUL = 0 AND tbSdPrd.TOTCONC1 = 0")
                .arg(biDateColumn(QStringLiteral("tbListP.DATA1"), style),
                     biDateColumn(QStringLiteral("tbListP.DATA2"), style), articles);
        QVariantList values;
        if (const qlonglong customer = run.parameters.customer.trimmed().toLongLong(); customer > 0) {
            sql += QStringLiteral(" AND tbListP.CODICE_CF = ?");
            values << customer;
        }
        // DATA2 alone decides: null or blank text selects the first group, any other content the
        // second.
        if (run.parameters.startValidity)
            sql += QStringLiteral(" AND (tbListP.DATA2 IS NULL OR RTrim(tbListP.DATA2) = '')");
        else
            sql += QStringLiteral(" AND (tbListP.DATA2 IS NOT NULL AND RTrim(tbListP.DATA2) <> '')");
        sql += QStringLiteral(" ORDER BY tbListP.NOMINATIVO, tbSdPrd.CODICE, tbSdPrd.LOTTO");
        run.extractToSheet(QStringLiteral("PRODUZ.mdf"), sql, values);
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt9()"));
        return 0;
    }
}

} // namespace bi
