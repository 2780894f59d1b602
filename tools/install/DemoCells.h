#pragma once
// Small helpers the demonstration loaders share: the first cell of a statement's answer, an
// amount rounded to cents as the demo documents store it, and the customers the demo jobs go to.
#include "platform/db/Session.h"

#include <QVariant>
#include <cmath>

namespace install
{

inline QVariant demoFirstCell(db::Session &s, const QString &sql, const QVariantList &params = {})
{
    const db::QueryResult r = s.execute(sql, params);
    return r.rowCount > 0 ? r.cells[0] : QVariant();
}

inline double demoCents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// The company's first `count` customers by code, with what a job's head copies of each: code,
// name, address, postcode, town, province, VAT number, country, zone (9 cells a row).
inline db::QueryResult demoJobCustomerRows(db::Session &clienti, int count)
{
    return clienti.execute(QStringLiteral("SELECT TOP(%1) CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, "
                                          "PART_IVA, NAZIONE, ZONA FROM tbClienti ORDER BY CODICE")
                               .arg(count));
}

} // namespace install
