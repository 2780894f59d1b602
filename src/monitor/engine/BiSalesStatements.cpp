/*
 * Builds the SQL text for two of the sales extractions and runs nothing itself. Both functions
 * derive the header table and the line table from the same suffix and join them on NUMERO_DOC. The
 * order of the selected columns is the order in which they reach the sheet, so a change here
 * shifts the workbook's columns. Values are put into the text as they come, so the catalogue names
 * and the suffix must be valid SQL names.
 */
#include "monitor/engine/BiSalesStatements.h"

#include "core/GlobalLocale.h"

#include <QStringList>

namespace bi
{

QString categoryNameColumn(const QString &column, const QString &name)
{
    // A subquery and not a join: an article without a matching category gets Null and its line
    // stays. The outer query must include tbArticoli, and CODICE must be unique in tbSettori,
    // because the server refuses a subquery that returns two rows here.
    return QStringLiteral("(SELECT tbSettori.XXX FROM VARIE.dbo.tbSettori WHERE tbSettori.CODICE = tbArticoli.") +
           column + QStringLiteral(") AS ") + name;
}

QString salesLinesByCustomerStatement(const QString &s, int year, const QString &articles, const QString &customers)
{
    const QString head = QStringLiteral("tbMov") + s;
    const QString rows = QStringLiteral("tbMovv") + s;
    // the month of the date text: characters 3-4, 1-2 for "US"
    const QString month = GLocale().Iso == QLatin1String("US") ? QStringLiteral("1") : QStringLiteral("3");
    // the party's five columns, named twice over (the second time with a "2")
    const auto party = [&head](const QString &n) {
        // An empty n gives CODICE_CF, and "2" gives CODICE_CF2 with the same value, so the names
        // stay distinct.
        return QStringLiteral("%1.CODICE_CF AS CODICE_CF%2, %1.NOMIN_CF AS NOMIN_CF%2, RTrim(tbClienti.NAZIONE) AS "
                              "NAZIONE%2, RTrim(tbClienti.TIPANA) AS TIPANA%2, RTrim(tbClienti.ZONA) AS ZONA%2")
            .arg(head, n);
    };
    // Each piece is filled by its own arg() before the joining, so the numbers start again: %1 is
    // the year here and the header table further on. From 15032024 the month is characters 3-4,
    // "03", cast to 3. The inner joins drop lines whose customer or article is not found.
    return QStringLiteral("SELECT %1 AS ANNO, CAST(SUBSTRING(%2.DATA, %3, 2) AS int) AS MESE, ")
               .arg(QString::number(year), head, month) +
           party(QString()) + QStringLiteral(", ") + party(QStringLiteral("2")) +
           QStringLiteral(", %1.CODICE_AG, %1.CODICE_AG1, %2.CODICE, %2.DESCRIZION, %2.UNITA_MIS1, %2.QUANTITA, "
                          "%2.PREZZ_VEND, tbArticoli.CODICE_CAT, ")
               .arg(head, rows) +
           categoryNameColumn(QStringLiteral("CODICE_CAT"), QStringLiteral("CT1")) +
           QStringLiteral(", tbArticoli.CODICE_CATT1, ") +
           categoryNameColumn(QStringLiteral("CODICE_CATT1"), QStringLiteral("CT2")) +
           QStringLiteral(", tbArticoli.CODICE_CATT2, ") +
           categoryNameColumn(QStringLiteral("CODICE_CATT2"), QStringLiteral("CT3")) +
           QStringLiteral(" FROM %1 INNER JOIN %4.dbo.tbClienti ON %1.CODICE_CF = tbClienti.CODICE "
                          "INNER JOIN %2 ON %1.NUMERO_DOC = %2.NUMERO_DOC "
                          "INNER JOIN %3.dbo.tbArticoli ON %2.CODICE = tbArticoli.CODICE "
                          "WHERE %2.CODICE IS NOT NULL AND RTrim(%2.CODICE) <> '' ORDER BY %1.NUMERO, %2.SQZ")
               .arg(head, rows, articles, customers);
}

QString salesLinesBySubCategoryStatement(const QString &s, int year, const QString &articles)
{
    const QString head = QStringLiteral("tbMov") + s;
    const QString rows = QStringLiteral("tbMovv") + s;
    const QString style = GLocale().Iso == QLatin1String("US") ? QStringLiteral("101") : QStringLiteral("103");
    // An article without a known sub-category drops out through the inner join on tbSettori. A
    // missing tbDist row does not remove the line: PREZZ_VEN1 is then Null, and so are the costs
    // when DIST is 1. ANNO is the year passed in, not one read from DATA.
    return QStringLiteral(
               "SELECT %1 AS ANNO, CONVERT(date, %2.DATA, %5) AS DATA, %2.NOMIN_CF, %3.CODICE, %3.DESCRIZION, "
               "tbArticoli.CODICE_CATT1, tbSettori.XXX, tbSettori.SOTTOCATEGORIA, %3.QUANTITA, %3.PREZZ_SCONT, "
               "%3.QUANTITA * %3.PREZZ_SCONT AS TotQta, "
               "CASE WHEN tbArticoli.DIST = 0 THEN 0 WHEN tbArticoli.DIST = 1 THEN tbDist.COST_MAT ELSE NULL END "
               "AS T_MTR, "
               "CASE WHEN tbArticoli.DIST = 0 THEN 0 WHEN tbArticoli.DIST = 1 THEN tbDist.COST_LAV ELSE NULL END "
               "AS T_TSK, tbDist.PREZZ_VEN1 "
               "FROM %2 INNER JOIN %3 ON %2.NUMERO_DOC = %3.NUMERO_DOC "
               "INNER JOIN %4.dbo.tbArticoli ON %3.CODICE = tbArticoli.CODICE "
               "INNER JOIN VARIE.dbo.tbSettori ON tbArticoli.CODICE_CATT1 = tbSettori.CODICE "
               "LEFT JOIN %4.dbo.tbDist ON %3.CODICE = tbDist.CODICE "
               "WHERE %3.PREZZ_VEND <> 0 ORDER BY %3.NUMERO_DOC, %3.SQZ")
        .arg(QString::number(year), head, rows, articles, style);
}

} // namespace bi
