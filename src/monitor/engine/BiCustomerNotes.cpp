/*
 * Reads the customers and pastes them row by row with a callback of its own instead of
 * extractToSheet, because the note has to be converted between reading and pasting.
 */
#include "monitor/engine/BiCustomerNotes.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "monitor/engine/BiReadOnlyConnection.h"
#include "monitor/engine/BiRun.h"
#include "monitor/engine/RtfText.h"
#include "platform/db/Connection.h"
#include "platform/office/Workbook.h"

namespace bi
{

short ElabOpt5(BiRun &run)
{
    try {
        run.write(QStringLiteral("Starting process ElabOpt5()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Query processing ..."));
        // NOTE_VARIE must stay the last column: the paste below converts the last field and copies
        // the others as they are.
        const QString sql = QStringLiteral(
            "SELECT CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PERS_RIF, PART_IVA, TELEFONO, "
            "FAX, CODICEPLUS, TIPANA, ZONA, SETTORE, NAZIONE, PREZZ_LIST, NOTE_VARIE AS NOTE "
            "FROM tbClienti WHERE SOSP_CF = 0");
        run.logStatement(sql);
        BiReadOnlyConnection customers(QStringLiteral("CLIENTI.mdf"));
        db::RecordsetPtr rs = customers.OpenRecordset(sql);
        run.write(QStringLiteral("Copying data ..."));
        qsizetype rows = 0;
        // Simulating just walks the recordset, as there is no target sheet then.
        if (run.simulation) {
            for (; !rs->Eof(); rs->MoveNext())
                ++rows;
        } else {
            const int columns = rs->fields().Count();
            // The callback delivers one row per call: false at the end of the recordset stops the
            // paste, and without the MoveNext the same row would come again.
            rows = run.worksheet->pasteRows(run.row.XX[0].trimmed(), [&](QVariantList &values) {
                if (rs->Eof())
                    return false;
                for (int i = 0; i < columns - 1; ++i)
                    values.append(rs->fields().Item(i).Value());
                const QVariant note = rs->fields().Item(columns - 1).Value();
                // A null note stays null instead of passing through rtfPlainText as empty text.
                values.append(note.isNull() ? note : QVariant(rtfPlainText(note.toString())));
                rs->MoveNext();
                return true;
            });
        }
        // The extraction reports no row count.
        run.rowCount = 0;
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt5()"));
        return 0;
    }
}

} // namespace bi
