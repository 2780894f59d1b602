/*
 * Clears the sheet unless simulating, then hands one fixed SELECT without parameters to
 * extractToSheet, which counts or pastes its rows.
 */
#include "monitor/engine/BiArticleSuppliers.h"

#include "core/ErrorBox.h"
#include "monitor/engine/BiRun.h"

namespace bi
{

short ElabOpt6(BiRun &run)
{
    try {
        run.write(QStringLiteral("Starting process ElabOpt6()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Opening database(s) ..."));
        // The subquery counts by article, not by line: an article with three suppliers comes out
        // as three lines, each with FLAG1 = 3.
        const QString sql = QStringLiteral(
            "SELECT tbArtForn.CODICE_CF, NOMINATIVO, CODICE, DESCRIZION, UNITA_MIS1,"
            " (SELECT COUNT(CODICE_CF) FROM tbArtForn WHERE tbArtForn.NUMERO = tbArticoli.NUMERO) AS FLAG1"
            " FROM tbArtForn INNER JOIN tbArticoli ON tbArtForn.NUMERO = tbArticoli.NUMERO ORDER BY NOMINATIVO");
        run.extractToSheet(QStringLiteral("ARTICOLI.mdf"), sql);
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt6()"));
        return 0;
    }
}

} // namespace bi
