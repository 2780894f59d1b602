#pragma once
// The pickers of a bank movement's resource, causal and classification, one for the bank
// movements window and the treasury contracts window alike: the coded-table lookup on the
// list of the treasury's records, and what the chosen row writes into the target row
//   - "Risorse Tesoreria": BANCA (the first 30 characters of the name) and CC;
//   - "Causali Tesoreria": NUMCAUS, CAUSALE and the causal's NOTE;
//   - "Classificazioni": CLASSIF, CALCTAS, CALCVAL of the classification (read from tbTClas
//     by NUMCLAS when the list holds a causal's lines) and COSTI, the cost of its kind
//     (CALCSPE) of the target row's bank (ElabCostBank), 0 without a bank or a kind.
// Each window writes the fields under its own lock rules.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Shows the lookup `listName` on `statement` (with `params`) of the company database
// `databaseFile` for the current row of `target`; the fields the chosen row writes, or
// nothing when the user chose nothing (or the classification chosen no longer exists).
// Errors are raised to the caller's routine boundary.
std::optional<QVariantMap> chooseForMovement(const db::RecordsetPtr &target, const QString &listName,
                                             const QString &databaseFile, const QString &statement,
                                             const QVariantList &params = {});
