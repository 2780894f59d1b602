/*
 * Turns price rows stored one below the other into columns, with one SELECT built in two layers.
 * The inner query filters the rows and numbers them within their CODICE, and the outer one groups
 * them and spreads numbers 1 to 6 over columns. The run supplies the customer, and takes the
 * finished statement with its bound values. The result is -1 when done and 0 when stopped.
 */
#include "monitor/engine/BiFirstPrices.h"

#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "monitor/engine/BiRun.h"

namespace bi
{

short ElabOpt11(BiRun &run)
{
    try {
        run.write(QStringLiteral("Starting process ElabOpt11()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Opening database(s) ..."));
        const int style = GLocale().Iso == QLatin1String("US") ? 101 : 103;
        QVariantList values;
        QString inner = QStringLiteral("SELECT CODICE, NOMINATIVO, LISTINO, QUANTITA, CASE WHEN DATA1 IS NULL OR "
                                       "RTrim(DATA1) = '' THEN NULL ELSE CONVERT(date, DATA1, %1) END AS DATA1, "
                                       "ROW_NUMBER() OVER (PARTITION BY CODICE ORDER BY DATA2, QUANTITA) SEQ FROM "
                                       "tbListP WHERE SIMUL = 0")
                            .arg(style);
        // Blank or non-numeric text converts to 0, which adds no customer filter. The marker and
        // its value are added together so that their counts stay equal.
        if (const qlonglong customer = run.parameters.customer.trimmed().toLongLong(); customer > 0) {
            inner += QStringLiteral(" AND CODICE_CF = ?");
            values << customer;
        }
        inner += QStringLiteral(" AND (DATA2 IS NULL OR RTrim(DATA2) = '')");
        QString sql = QStringLiteral("SELECT CODICE, NOMINATIVO");
        // MAX skips NULL, so it picks the value of the row whose SEQ is k. With two price rows,
        // Prezzo_1 and Prezzo_2 are filled and the columns for 3 to 6 stay NULL.
        for (int k = 1; k <= 6; ++k)
            sql += QStringLiteral(", MAX(CASE WHEN SEQ = %1 THEN LISTINO END) Prezzo_%1, MAX(CASE WHEN SEQ = %1 "
                                  "THEN QUANTITA END) Lotto_%1, MAX(CASE WHEN SEQ = %1 THEN DATA1 END) Data_%1")
                       .arg(k);
        sql += QStringLiteral(" FROM (") + inner + QStringLiteral(") XX GROUP BY CODICE, NOMINATIVO ORDER BY CODICE");
        run.extractToSheet(QStringLiteral("ARTICOLI.mdf"), sql, values);
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt11()"));
        return 0;
    }
}

} // namespace bi
