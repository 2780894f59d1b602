#pragma once
// The demonstration company's stock documents: the fiscal warehouse mirror switched on
// (option FISCMG), a third warehouse beside the main and the branch one, a second booklet of
// transport documents each year and a carrier among the suppliers, with its register number.

#include <QList>
#include <QString>

namespace db
{
class Session;
}

void seedDemoFiscalWarehouse(db::Session &anni, db::Session &articoli, db::Session &bolle, db::Session &clienti,
                             const QString &articoliScript, const QList<int> &years);
