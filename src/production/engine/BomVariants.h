#pragma once
// The variants of a bill's components from the stock lots: each component takes the variants
// of its oldest lot that holds stock and has variants; or every component's variants cleared.

#include "platform/db/Recordset.h"

#include <QString>

namespace production
{

// Fills the components' VAR and VAR1 from the lots of warehouse `warehouse` (0 the main one):
// `billNumber` 0 the rows of `items` as they are; a bill number, that bill's components; -1
// the components of every bill of `list` (its NUMERO) in turn. A current item with a LOTTO
// narrows the lots to that variant (and a component left without one is named afterwards,
// message 1107). Asked first (message 982); a failed write stops at that component.
void CaricaVarianti(long billNumber, int warehouse, db::Recordset &items, db::Recordset *list);

// Clears VAR and VAR1 of the components (`billNumber` above 0: that bill's; else the rows of
// `items`), once the user confirmed (message 3 naming `text`).
void ScaricaVarianti(long billNumber, db::Recordset &items, const QString &text);

} // namespace production
