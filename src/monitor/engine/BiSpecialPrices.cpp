/*
 * Lists customers' price rows in one of two forms chosen by RIFBI. Both share the clearing of the
 * sheet and the first twelve columns; the statement's ending then differs, and extraction 8 adds
 * formulas beside the pasted rows. The formulas depend on the column positions and on the sort
 * order of the statement, so these must be changed together.
 */
#include "monitor/engine/BiSpecialPrices.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "monitor/engine/BiRun.h"
#include "platform/office/Workbook.h"

namespace bi
{

namespace
{

// A date text of the price row as a date cell: empty stays empty.
QString dateColumn(const QString &column, int style)
{
    // The alias repeats the plain column name. In SQL Server a later ORDER BY DATA2 therefore
    // sorts by the converted date, while WHERE DATA2 still reads the stored text.
    return QStringLiteral("CASE WHEN %1 IS NULL OR RTrim(%1) = '' THEN NULL ELSE CONVERT(date, %1, %2) END AS %3")
        .arg(QStringLiteral("tbListP.") + column)
        .arg(style)
        .arg(column);
}

} // namespace

short ElabOpt7_8(BiRun &run)
{
    const bool changes = run.row.RIFBI == 8;
    try {
        run.write(QStringLiteral("Starting process ElabOpt7_8()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Opening database(s) and creating query ..."));
        const int style = GLocale().Iso == QLatin1String("US") ? 101 : 103;
        // Pasted from column A, the twelve columns end at L with QUANTITA, and LISTINO falls in H.
        // A column added or moved here also moves what the formulas in M and N must refer to.
        QString sql = QStringLiteral("SELECT tbListP.CODICE_CF, NOMINATIVO, tbArticoli.CODICE, tbArticoli.DESCRIZION, "
                                     "UNITA_MIS1, ") +
                      dateColumn(QStringLiteral("DATA1"), style) + QStringLiteral(", ") +
                      dateColumn(QStringLiteral("DATA2"), style) +
                      QStringLiteral(", LISTINO, tbListP.SCONTO, tbListP.SCONTO1, tbListP.SCONTO2, QUANTITA");
        // Within a customer, article and quantity the latest DATA2 comes first, so each row stands
        // above the older price it is compared with.
        if (changes) {
            sql += QStringLiteral(" FROM tbListP INNER JOIN tbArticoli ON tbListP.NUMERO = tbArticoli.NUMERO"
                                  " WHERE SIMUL = 0 ORDER BY NOMINATIVO, tbArticoli.CODICE, QUANTITA, DATA2 DESC");
        } else {
            QString produz = QStringLiteral("PRODUZ");
            NomeDbDitta(produz, GCompanyFolder().PathDitta);
            // CCHECK holds the article's NUMERO when tbSdPrd has a row for it, and Null when it
            // has none.
            sql += QStringLiteral(", (SELECT MAX(NUMERO) FROM %1.dbo.tbSdPrd WHERE tbSdPrd.NUMERO = tbListP.NUMERO)"
                                  " AS CCHECK FROM tbListP INNER JOIN tbArticoli ON tbListP.NUMERO = tbArticoli.NUMERO"
                                  " WHERE DATA2 IS NULL OR RTrim(DATA2) = '' ORDER BY NOMINATIVO, tbArticoli.CODICE")
                       .arg(produz);
        }
        run.extractToSheet(QStringLiteral("ARTICOLI.mdf"), sql);
        // A simulation has no worksheet, so the formulas must be left out there.
        if (changes && !run.simulation) {
            // The relative change of LISTINO (column H) between a line and the next one.
            run.write(QStringLiteral("Inserting Formulas ..."));
            // With 110 in H2 and 100 in H3, M2 gives 0.1 and N2 about -0.091.
            run.worksheet->setFormula(QStringLiteral("M2"), QStringLiteral("(H2/H3)-1"));
            run.worksheet->setFormula(QStringLiteral("N2"), QStringLiteral("(H3/H2)-1"));
            run.worksheet->setNumberFormat(QStringLiteral("M:N"), QStringLiteral("General"));
            run.write(QStringLiteral("Filling-down Columns ...(%1)").arg(run.row.MAXREC));
            // The fill goes down to row MAXREC, whatever the number of rows pasted.
            run.worksheet->fillDown(QStringLiteral("M2:M%1").arg(run.row.MAXREC));
            run.worksheet->fillDown(QStringLiteral("N2:N%1").arg(run.row.MAXREC));
        }
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt7_8()"));
        return 0;
    }
}

} // namespace bi
