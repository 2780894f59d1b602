/*
 * Builds the SQL period test with its two bound dates, and the short date form the page headers
 * show; the condition and the values must be used together, the start date before the end date.
 */
#include "analytics/engine/AnalysisPages.h"

#include "core/GlobalLocale.h"

namespace
{
// The date function's style for a year-first text ("2026-01-31").
constexpr int yearFirstStyle = 23;
} // namespace

QString analysisPeriodCondition(const QString &column, bool where)
{
    // The stored text is cut by position: 31012026 becomes 31/01/2026, read in the locale's style,
    // while the bound dates use the year-first style whatever the locale.
    const QString date = QStringLiteral("CONVERT(datetime, CONCAT(Substring(%1, 1, 2), '/', Substring(%1, 3, 2), "
                                        "'/', Substring(%1, 5, 4)), %2)")
                             .arg(column)
                             .arg(GLocale().StileDataSql);
    return (where ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + column +
           QStringLiteral(" IS NOT NULL AND RTrim(") + column + QStringLiteral(") <> '' AND ") + date +
           QStringLiteral(" BETWEEN CONVERT(datetime, ?, ") + QString::number(yearFirstStyle) +
           QStringLiteral(") AND CONVERT(datetime, ?, ") + QString::number(yearFirstStyle) + u')';
}

QVariantList analysisPeriodValues(const AnalysisRun &run)
{
    // Same order as the two question marks; the texts match yearFirstStyle, so a change of form
    // needs both changed.
    return {run.from.toString(QStringLiteral("yyyy-MM-dd")), run.to.toString(QStringLiteral("yyyy-MM-dd"))};
}

QString analysisHeaderDate(const QDate &date)
{
    // the date boxes' form "##-##-##" in the user's order (day first in Italy)
    const QString order = GLocale().FmtData.toLower();
    if (order.startsWith(QLatin1String("mm")))
        return date.toString(QStringLiteral("MM-dd-yy"));
    if (order.startsWith(QLatin1String("yy")))
        return date.toString(QStringLiteral("yy-MM-dd"));
    return date.toString(QStringLiteral("dd-MM-yy"));
}
