/*
 * Checks the chosen price list, clears the sheet, builds one SELECT around that list's columns and
 * leaves running, counting and pasting to extractToSheet.
 */
#include "monitor/engine/BiAlternativeCodes.h"

#include "articles/engine/PriceListColumns.h"
#include "core/ErrorBox.h"
#include "core/Messages.h"
#include "monitor/engine/BiRun.h"
#include "platform/ui/Prompt.h"

namespace bi
{

short ElabOpt10(BiRun &run)
{
    try {
        run.write(QStringLiteral("Starting process ElabOpt10()"));
        const int list = priceListNumber(run.parameters.priceList.trimmed());
        // The check stands before AzzeraDati, so a run without a list ends with the sheet's data
        // still in place.
        if (list == 0) {
            ui::MsgBox(DizionMsg(messageNoPriceList));
            return 0;
        }
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Opening database(s) ..."));
        // the sale side of the list in discount mode: its price and its three discounts
        const PriceListColumns columns = priceListColumns(list, true, false);
        // The four placeholders take column names, which cannot be bound as values. Both joins are
        // inner: an article with three variants gives three lines per alternative code, one
        // without variants gives none.
        QString sql = QStringLiteral("SELECT tbCodAlt.CODICE_CF, tbCodAlt.NOMINATIVO, tbCodAlt.CODALT, tbVarianti.VAR, "
                                     "tbArticoli.DESCRIZION, tbArticoli.%1, tbArticoli.%2, tbArticoli.%3, "
                                     "tbArticoli.%4 FROM tbCodAlt INNER JOIN tbVarianti ON tbCodAlt.NUMERO = "
                                     "tbVarianti.NUMERO INNER JOIN tbArticoli ON tbArticoli.NUMERO = tbCodAlt.NUMERO")
                          .arg(columns.price, columns.first, columns.second, columns.third);
        QVariantList values;
        // Blank or non-numeric text converts to 0 and adds no condition, so the lines of all
        // customers are read; 42 adds the WHERE and its bound value together.
        if (const qlonglong customer = run.parameters.customer.trimmed().toLongLong(); customer > 0) {
            sql += QStringLiteral(" WHERE tbCodAlt.CODICE_CF = ?");
            values << customer;
        }
        run.extractToSheet(QStringLiteral("ARTICOLI.mdf"), sql, values);
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt10()"));
        return 0;
    }
}

} // namespace bi
