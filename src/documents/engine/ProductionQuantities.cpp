/*
 * Sends one correlated UPDATE, so the database sums per article; ISNULL turns the sum of no rows
 * into 0.
 */
#include "documents/engine/ProductionQuantities.h"

#include "platform/db/Connection.h"

long long rebuildProductionQuantities(db::Connection &articles)
{
    return articles.Execute(QStringLiteral("UPDATE tbArt SET QTAPROD = ISNULL((SELECT SUM(tbImpProd.QTAPROD) FROM "
                                           "tbImpProd WHERE tbImpProd.NUMERO = tbArt.NUMERO), 0)"));
}
