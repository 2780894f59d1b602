#pragma once

#include "core/GlobalOptions.h"

#include <QString>
#include <QVariantList>

// The stock steps' rule for which of an article's lots a row's variants pick: under the variant
// set-up 4 only a load or a supplier order tells lots apart by variant, and the second variant
// counts only under set-ups below 5. Appends the conditions to `sql` and their values.
inline void appendLotVariantFilter(QString &sql, QVariantList &values, const QString &var, const QString &var1,
                                   bool loadOrSupplierOrder)
{
    if (GOptions().VarSet == 4 && !loadOrSupplierOrder)
        return;
    if (!var.isEmpty()) {
        sql += QStringLiteral(" AND RTrim(VAR) = ?");
        values << var;
    }
    if (!var1.isEmpty() && GOptions().VarSet < 5) {
        sql += QStringLiteral(" AND RTrim(VAR1) = ?");
        values << var1;
    }
}
