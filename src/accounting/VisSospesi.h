#pragma once
// Opening the schedule window of a party: its open instalments (tbSosp for customers,
// tbSospA for suppliers, in the company's ANNI) and its credit line, shown modally.
//
// The schedule window belongs to the lookup windows; the opener reaches it through the
// members of lookup/SospesiWindow.h, which the window provides.

#include "lookup/SospesiWindow.h"
#include "platform/db/Recordset.h"

#include <QString>

// Sets the window's Tag to `subject` ("Clienti" or "Fornitori") and its caption (message
// 1436), binds its party data to `party` and its instalments to the party's open
// instalments, and, when they open, shows it modally with editing as asked; afterwards
// (also after an error) it reports any pending error and unloads the window.
void VisSospesi(SospesiWindow &window, const db::RecordsetPtr &party, int partyCode, const QString &subject,
                bool editing);
