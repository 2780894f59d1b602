/*
 * Turns the window's date range and categories into one SELECT over a single year's invoice
 * tables. The from date picks the tables and heads the conditions; conditions and bound values
 * grow side by side, so their order must stay the same. extractToSheet then counts or pastes the
 * rows.
 */
#include "monitor/engine/BiCategorySales.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "monitor/engine/BiRun.h"
#include "monitor/engine/BiSalesStatements.h"

#include <QStringList>

namespace bi
{

short ElabOpt4(BiRun &run)
{
    try {
        run.write(QStringLiteral("Starting process ElabOpt4()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Opening database(s) ..."));
        const BiParameters &p = run.parameters;
        const QString kind = p.accompanyingInvoices ? QStringLiteral("AC") : QStringLiteral("FV");
        const int style = biDateStyle();
        const std::optional<QDate> from = dateOfStoredText(p.fromDate);
        // Text that is filled in but cannot be read throws and ends the run with 0 through the
        // catch below; otherwise it would pass for a missing range and the whole year would be
        // read.
        if (!p.fromDate.trimmed().isEmpty() && !from)
            throw std::runtime_error(QStringLiteral("Not a date: %1").arg(p.fromDate).toUtf8().toStdString());
        // without a date range: every line of the working year's tables
        const int year = from ? from->year() : 2000 + GSession().DataLavoro.right(2).toInt();
        // Two digits with a leading zero: 2005 and FV give tbMovFV05 and tbMovvFV05. A range reads
        // the tables of its from date's year.
        const QString s = kind + QString::number(year % 100).rightJustified(2, u'0');
        const QString head = QStringLiteral("tbMov") + s;
        const QString rows = QStringLiteral("tbMovv") + s;
        QString articles = QStringLiteral("ARTICOLI");
        NomeDbDitta(articles, GCompanyFolder().PathDitta);

        run.write(QStringLiteral("Query processing ..."));
        QStringList conditions;
        QVariantList values;
        if (from) {
            // An empty or unreadable to date falls back to the from date, which makes the range a
            // single day.
            const std::optional<QDate> to = p.toDate.trimmed().isEmpty() ? from : dateOfStoredText(p.toDate);
            conditions << QStringLiteral("CONVERT(datetime, %1.DATA, %2) BETWEEN ? AND ?").arg(head).arg(style);
            values << *from << to.value_or(*from);
        }
        const struct {
            const QString &code;
            const char *column;
        } categories[] = {
            {p.category, "CODICE_CAT"}, {p.subCategory, "CODICE_CATT1"}, {p.subCategory2, "CODICE_CATT2"}};
        for (const auto &c : categories)
            if (!c.code.trimmed().isEmpty()) {
                // The column name comes from the fixed table above and goes into the text; only
                // the code is bound.
                conditions << QStringLiteral("tbArticoli.%1 = ?").arg(QLatin1String(c.column));
                values << c.code.trimmed().toLongLong();
            }
        // Each arg call works on its own literal, as it binds tighter than +: %2 is the head table
        // in the first piece and the line table in the last.
        QString sql = QStringLiteral("SELECT %1 AS ANNO, %2.CODICE_CF, %2.NOMIN_CF, ").arg(year).arg(head) +
                      categoryNameColumn(QStringLiteral("CODICE_CAT"), QStringLiteral("CT1")) + QStringLiteral(", ") +
                      categoryNameColumn(QStringLiteral("CODICE_CATT1"), QStringLiteral("CT2")) + QStringLiteral(", ") +
                      categoryNameColumn(QStringLiteral("CODICE_CATT2"), QStringLiteral("CT3")) +
                      QStringLiteral(", %2.CODICE, %2.DESCRIZION, %2.UNITA_MIS1, %2.QUANTITA, %2.PREZZ_VEND FROM %1 "
                                     "INNER JOIN %2 ON %1.NUMERO_DOC = %2.NUMERO_DOC INNER JOIN %3.dbo.tbArticoli ON "
                                     "%2.CODICE = tbArticoli.CODICE")
                          .arg(head, rows, articles);
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        run.extractToSheet(QStringLiteral("FATTURE.mdf"), sql, values);
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt4()"));
        return 0;
    }
}

} // namespace bi
