/*
 * Lists the article lines of one job by joining the year's header and line tables with articles,
 * customers and materials held in other databases. The table names, database names and extra
 * article columns are worked out first, because they are written into the statement, while the job
 * number is bound. The finished SELECT goes to the run, which puts it on the sheet. The result is
 * -1 on success, and 0 when a preparing step does not return -1 or an exception is reported.
 */
#include "monitor/engine/BiJobArticles.h"

#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "monitor/engine/BiRun.h"

#include <QStringList>

namespace bi
{

short ElabOpt100(BiRun &run)
{
    try {
        run.write(QStringLiteral("Starting process ElabOpt100()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Query processing ..."));
        // Year "2024" gives "24", hence the tables tbCom24 for the headers and tbComm24 for the
        // lines. The two names differ by a single m.
        const QString yy = run.parameters.year.trimmed().right(2);
        const QString head = QStringLiteral("tbCom") + yy;
        const QString lines = QStringLiteral("tbComm") + yy;
        // the article's parameter columns, named with their table
        QString parameters;
        if (CP_SQL(QStringLiteral("ARTICOLI"), QStringLiteral("tbArticoli"), parameters) != -1)
            return 0;
        QStringList parameterColumns;
        // The table prefix keeps a column name from being ambiguous when another joined table has
        // the same one. Skipping empty parts keeps a stray comma from producing a bare
        // "tbArticoli.".
        for (const QString &name : parameters.split(u',', Qt::SkipEmptyParts))
            parameterColumns << QStringLiteral("tbArticoli.") + name.trimmed();
        // The completed name becomes the database part of a three-part name, %3.dbo.tbArticoli, so
        // the join can reach outside the opened catalogue. The customers' database is handled the
        // same way.
        QString articles = QStringLiteral("ARTICOLI");
        NomeDbDitta(articles, GCompanyFolder().PathDitta);
        QString customers = QStringLiteral("CLIENTI");
        NomeDbDitta(customers, GCompanyFolder().PathDitta);
        const int style = biDateStyle();
        QString sql =
            QStringLiteral("SELECT %1.NUMERO_DOC, %3 AS DATAINIZLAV, %1.CODICE_CF, %1.NOMIN_CF, tbClienti.CODICEPLUS, "
                           "tbArticoli.CODICE1, tbArticoli.LARGHEZZA, tbArticoli.ALTEZZA, tbArticoli.PESONETTO, "
                           "tbArticoli.CODICE_MAT, tbMateriali.XXX AS MATERIALE, tbArticoli.TRATT_SUP, %2.QUANTITA2, "
                           "tbArticoli.CODDS, tbArticoli.CODDSSP, tbArticoli.CODDSVR, tbArticoli.TRATT_TER, "
                           "%2.DESCRIZION, tbArticoli.NOTE, %1.DESCRIZIONE, %1.GARANZIA, tbArticoli.QTAPL, "
                           "%4 AS DATACONS")
                .arg(head, lines, biDateColumn(head + QStringLiteral(".DATAINIZLAV"), style),
                     biDateColumn(lines + QStringLiteral(".DATACONS"), style));
        for (const QString &column : parameterColumns)
            sql += QStringLiteral(", ") + column;
        // The inner joins drop a line whose article or customer is not found, while the left join
        // keeps an article without a known material and leaves MATERIALE NULL.
        sql += QStringLiteral(" FROM %1 INNER JOIN %2 ON %1.NUMERO_DOC = %2.NUMERO_DOC INNER JOIN %3.dbo.tbArticoli ON "
                              "%2.CODICE = tbArticoli.CODICE INNER JOIN %4.dbo.tbClienti ON %1.CODICE_CF = "
                              "tbClienti.CODICE LEFT JOIN VARIE.dbo.tbMateriali ON tbArticoli.CODICE_MAT = "
                              "tbMateriali.CODICE WHERE %2.TIPO = 'A' AND %1.NUMERO_DOC = ? ORDER BY %1.NUMERO_DOC, "
                              "%2.SQZ")
                   .arg(head, lines, articles, customers);
        // Blank or non-numeric text is bound as 0, so it asks for job 0 and not for all jobs.
        run.extractToSheet(QStringLiteral("COMMESSE.mdf"), sql, {run.parameters.documentNumber.trimmed().toLongLong()});
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt100()"));
        return 0;
    }
}

} // namespace bi
