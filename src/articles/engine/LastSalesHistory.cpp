/*
 * Deletes the surplus last sales of one customer, article and pricing mode, using the keys that
 * olderLastSales picks.
 */
#include "articles/engine/LastSalesHistory.h"

#include "articles/engine/LastSalePrices.h"
#include "platform/db/Connection.h"

#include <QStringList>
#include <QVariantList>

int trimLastSalesHistory(db::Connection &connection, qlonglong customer, qlonglong article, bool discountMode)
{
    const QVariantList keys = olderLastSales(connection, customer, article, discountMode);
    // Without keys the statement would end in an empty IN (), which is not valid SQL.
    if (keys.isEmpty())
        return 0;
    QStringList marks;
    for (qsizetype n = 0; n < keys.size(); ++n)
        marks << QStringLiteral("?");
    return int(connection.Execute(QStringLiteral("DELETE FROM tbUltVend WITH (READPAST) WHERE SQZ IN (") +
                                      marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                  keys));
}
