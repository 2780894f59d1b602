#pragma once
// Small helpers the demonstration loaders share: the first cell of a statement's answer, and an
// amount rounded to cents as the demo documents store it.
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

} // namespace install
