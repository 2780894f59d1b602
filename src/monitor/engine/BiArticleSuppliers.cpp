#include "monitor/engine/BiArticleSuppliers.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "monitor/engine/BiRun.h"
#include "platform/db/Connection.h"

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
        const QString sql = QStringLiteral(
            "SELECT tbArtForn.CODICE_CF, NOMINATIVO, CODICE, DESCRIZION, UNITA_MIS1,"
            " (SELECT COUNT(CODICE_CF) FROM tbArtForn WHERE tbArtForn.NUMERO = tbArticoli.NUMERO) AS FLAG1"
            " FROM tbArtForn INNER JOIN tbArticoli ON tbArtForn.NUMERO = tbArticoli.NUMERO ORDER BY NOMINATIVO");
        run.logStatement(sql);
        db::Connection articles;
        articles.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")));
        db::RecordsetPtr rs = articles.OpenRecordset(sql);
        run.write(QStringLiteral("Copying data ..."));
        qsizetype rows = 0;
        if (run.simulation)
            for (; !rs->Eof(); rs->MoveNext())
                ++rows;
        else
            rows = run.pasteRecordset(*rs, run.row.XX[0].trimmed());
        run.rowCount = double(rows);
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt6()"));
        return 0;
    }
}

} // namespace bi
