/*
 * Sets an excluded month on a few parties picked by their rank in code order, not by fixed codes,
 * and passes over a party that is missing or already has one.
 */
#include "install/DemoPayments.h"

#include "platform/db/Session.h"

#include <QString>

namespace
{

// The party with the `rank`-th lowest code (0 the first); 0 when there is none.
int partyCode(db::Session &clienti, const QString &table, int rank)
{
    // The cells lie row after row in one flat list, so rank times the column count is the first
    // cell of that row.
    const db::QueryResult codes =
        clienti.execute(QStringLiteral("SELECT CODICE FROM ") + table + QStringLiteral(" ORDER BY CODICE"), {});
    return rank < codes.rowCount ? codes.cells.value(rank * codes.columns.size()).toInt() : 0;
}

void excludeAugust(db::Session &clienti, const QString &table, int code, int extraDays)
{
    if (code == 0)
        return;
    // The last condition keeps a month already set; after one run it holds 8, so a second run
    // changes nothing.
    clienti.execute(QStringLiteral("UPDATE ") + table +
                        QStringLiteral(" SET MESIESCL1 = 8, GGSCAD1 = 10, GGPIU = ? WHERE CODICE = ? AND "
                                       "(MESIESCL1 IS NULL OR MESIESCL1 = 0)"),
                    {extraDays, code});
}

} // namespace

void seedDemoPayments(db::Session &clienti)
{
    const QString customers = QStringLiteral("tbClienti");
    excludeAugust(clienti, customers, partyCode(clienti, customers, 0), 0);
    excludeAugust(clienti, customers, partyCode(clienti, customers, 1), 10);
    excludeAugust(clienti, QStringLiteral("tbFornitori"), partyCode(clienti, QStringLiteral("tbFornitori"), 0), 0);
}
